// The requests of one connection run on one thread, and a request that waits for nothing is
// answered even when it shares its loop with a connection whose handler waits.
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/StreamCopier.h>
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "host/HttpListener.h"

namespace Qvz::Host {
namespace {

using namespace std::chrono_literals;

std::string ThreadName() {
  std::ostringstream out;
  out << std::this_thread::get_id();
  return out.str();
}

// "/lane" waits for nothing; "/block" waits until the test lets it go; every other path is
// a request that may wait. Each answers the thread it ran on.
class TAffinity : public ::testing::Test {
 protected:
  void SetUp() override {
    TServerSettings settings;
    settings.Address = "127.0.0.1";
    settings.Port = 0;
    FReleased = FRelease.get_future().share();
    FListener = StartHttpListener(
        settings,
        [this](const Rest::THttpRequest& r) {
          if (r.PathInfo == "/block") FReleased.wait();
          Rest::THttpResponse reply;
          reply.ContentType = "text/plain";
          reply.Body = ThreadName();
          return reply;
        },
        1, 1, [](const Rest::THttpRequest& r) { return r.PathInfo == "/lane"; });
  }
  void TearDown() override {
    if (!FLetGo) FRelease.set_value();
    FListener->Stop();
  }

  std::unique_ptr<Poco::Net::HTTPClientSession> Connect() {
    auto session = std::make_unique<Poco::Net::HTTPClientSession>(
        "127.0.0.1", static_cast<Poco::UInt16>(FListener->Port()));
    session->setKeepAlive(true);
    session->setTimeout(Poco::Timespan(20, 0));
    return session;
  }

  static std::string Get(Poco::Net::HTTPClientSession& session, const std::string& path) {
    Poco::Net::HTTPRequest request("GET", path, Poco::Net::HTTPMessage::HTTP_1_1);
    request.setKeepAlive(true);
    session.sendRequest(request);
    Poco::Net::HTTPResponse response;
    std::ostringstream body;
    Poco::StreamCopier::copyStream(session.receiveResponse(response), body);
    return body.str();
  }

  void LetGo() {
    FLetGo = true;
    FRelease.set_value();
  }

  std::unique_ptr<THttpListener> FListener;
  std::promise<void> FRelease;
  std::shared_future<void> FReleased;
  bool FLetGo = false;
};

// Requests that wait for nothing, so that no helper ever joins the loop.
TEST_F(TAffinity, RequestsOfOneConnectionRunOnOneThread) {
  auto session = Connect();
  const std::string first = Get(*session, "/lane");
  for (int i = 0; i < 30; ++i) EXPECT_EQ(Get(*session, "/lane"), first);
}

TEST_F(TAffinity, ALaneRequestIsAnsweredBesideAHandlerThatHoldsItsLoop) {
  // Two loops, three connections: two of them share a loop.
  std::vector<std::unique_ptr<Poco::Net::HTTPClientSession>> sessions;
  std::map<std::string, std::vector<std::size_t>> byThread;
  for (std::size_t i = 0; i < 3; ++i) {
    sessions.push_back(Connect());
    byThread[Get(*sessions[i], "/lane")].push_back(i);
  }
  std::vector<std::size_t> pair;
  for (auto& [thread, members] : byThread)
    if (members.size() >= 2) pair = members;
  ASSERT_EQ(pair.size(), 2u);

  auto blocked = std::async(std::launch::async, [&] { return Get(*sessions[pair[0]], "/block"); });
  std::this_thread::sleep_for(100ms);
  auto lane = std::async(std::launch::async, [&] { return Get(*sessions[pair[1]], "/lane"); });
  ASSERT_EQ(lane.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(lane.get().empty());
  EXPECT_EQ(blocked.wait_for(0s), std::future_status::timeout);
  LetGo();
  EXPECT_FALSE(blocked.get().empty());
}

// One place among the workers: a request queued behind another connection's handler runs on
// its own connection's loop once the place is free, not on the loop that gave it up.
TEST_F(TAffinity, AQueuedRequestRunsOnTheLoopThatReadIt) {
  // Two loops: find one connection on each.
  std::vector<std::unique_ptr<Poco::Net::HTTPClientSession>> sessions;
  std::map<std::string, std::size_t> firstOnThread;
  for (std::size_t i = 0; i < 8 && firstOnThread.size() < 2; ++i) {
    sessions.push_back(Connect());
    firstOnThread.emplace(Get(*sessions[i], "/lane"), i);
  }
  ASSERT_EQ(firstOnThread.size(), 2u);
  auto it = firstOnThread.begin();
  const std::size_t holder = it->second;
  const auto [queuedThread, queued] = *std::next(it);

  auto blocked = std::async(std::launch::async, [&] { return Get(*sessions[holder], "/block"); });
  std::this_thread::sleep_for(100ms);
  auto waiting = std::async(std::launch::async, [&] { return Get(*sessions[queued], "/wait"); });
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout);  // queued behind the holder
  LetGo();
  EXPECT_FALSE(blocked.get().empty());
  EXPECT_EQ(waiting.get(), queuedThread);
}

}  // namespace
}  // namespace Qvz::Host
