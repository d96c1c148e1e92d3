#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "rest/Resource.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using namespace std::chrono_literals;

// A request that takes its time; it joins the application through the name pattern of the
// connection test's unit.
class TLangsam : public Rest::TResource {
 public:
  std::string Get() {
    std::this_thread::sleep_for(600ms);
    return "fertig";
  }
};

TEST(ServerStop, RunningRequestsFinishBeforeTheStop) {
  Rest::TMARSResourceRegistry::Instance().Register(
      Rest::Route<TLangsam>("Qvz.Models.Verbindungstest", "TLangsam", "Langsam")
          .Get("", Rest::NoRoles(), "text/plain", &TLangsam::Get));
  TTestServer server;
  auto slow = std::async(std::launch::async, [&] { return server.Get("/rest/default/Langsam"); });
  std::this_thread::sleep_for(150ms);
  const auto started = std::chrono::steady_clock::now();
  server.Stop();
  const auto waited = std::chrono::steady_clock::now() - started;
  const auto r = slow.get();
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "fertig");
  EXPECT_GE(waited, 300ms);  // the stop waited for the running request
  EXPECT_THROW(server.Get("/rest/default/Verbindungstest"), std::exception);
}

}  // namespace
}  // namespace Qvz::Testing
