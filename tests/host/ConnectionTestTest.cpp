/*
 * Asks for the connection test twice without a token and compares the log around the second
 * request only, so that lines written during set-up don't count towards the one expected line.
 */
#include <gtest/gtest.h>

#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

TEST(Verbindungstest, AnswersWithoutTokenAndLogsOneLine) {
  TTestServer server;
  server.Get("/rest/default/Verbindungstest");  // the first request runs the set-up
  const auto before = server.Home().LogLines();
  const auto r = server.Get("/rest/default/Verbindungstest");
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "Verbunden");
  EXPECT_EQ(r.ContentType, "text/plain; charset=utf-8");
  const auto after = server.Home().LogLines();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), "Verbindungstest erfolgreich");
}

}  // namespace
}  // namespace Qvz::Testing
