// The server's engines per patient: the engine limit from the settings, the rebuild beside
// the old engine, and the engines freed at the stop.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "questionnaire/resources/FragenMods.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using nlohmann::json;

std::unique_ptr<TTestHome> Demo(int AMaxEngines) {
  auto home =
      std::make_unique<TTestHome>(ReadFile(std::filesystem::path(SourceDir()) / "db" / "demo.sql"));
  home->Settings.MaxEngines = AMaxEngines;
  return home;
}

bool HatEngine(TTestServer& AServer, int APatientID) {
  const auto o = json::parse(AServer
                                 .Get("/rest/default/Kapitel/1/0/0/" + std::to_string(APatientID) +
                                          "/1/ErsteFrage",
                                      AdminAuth())
                                 .Body)
                     .at(0);
  return o.contains("Frage");
}

THttpResult Kapitelliste(TTestServer& AServer, int APatientID, int AMandantID = 1) {
  return AServer.Get("/rest/default/Kapitelliste/" + std::to_string(AMandantID) + "/0/" +
                         std::to_string(APatientID) + "/1/1/1/1",
                     AdminAuth());
}

TEST(FragenMods, TheLeastRecentlyUsedEngineGoesBeyondTheLimit) {
  TTestServer server(Demo(2));
  server.Start();
  for (int patient : {1, 2}) ASSERT_EQ(Kapitelliste(server, patient).Status, 200);
  EXPECT_TRUE(HatEngine(server, 1));  // patient 2's engine is now the older one
  ASSERT_EQ(Kapitelliste(server, 3).Status, 200);
  EXPECT_TRUE(HatEngine(server, 1));
  EXPECT_FALSE(HatEngine(server, 2));
  EXPECT_TRUE(HatEngine(server, 3));
}

TEST(FragenMods, AFailedRebuildKeepsThePreviousEngine) {
  TTestServer server(Demo(200));
  server.Start();
  ASSERT_EQ(Kapitelliste(server, 1).Status, 200);
  // Client 70 has no client code: the answer store refuses to start.
  EXPECT_EQ(Kapitelliste(server, 1, 70).Status, 500);
  EXPECT_TRUE(HatEngine(server, 1));
  EXPECT_EQ(Kapitelliste(server, 4, 70).Status, 500);
  EXPECT_FALSE(HatEngine(server, 4));
}

TEST(FragenMods, TheStopFreesTheEngines) {
  TTestServer server(Demo(200));
  server.Start();
  ASSERT_EQ(Kapitelliste(server, 1).Status, 200);
  ASSERT_NE(Moduls::Fragen::FragenMods(), nullptr);
  EXPECT_EQ(Moduls::Fragen::FragenMods()->Count(), 1u);
  server.Stop();
  EXPECT_EQ(Moduls::Fragen::FragenMods(), nullptr);
}

}  // namespace
}  // namespace Qvz::Testing
