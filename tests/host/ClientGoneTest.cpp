// A request handled on a worker learns the client's address and whether the client left.
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "host/HttpListener.h"

namespace Qvz::Host {
namespace {

using namespace std::chrono_literals;

struct TSeen {
  std::string Address;
  bool GoneAtStart = true;
  bool GoneLater = false;
};

TEST(ClientGone, WorkerSeesTheAddressAndAClientThatHungUp) {
  TServerSettings settings;
  settings.Address = "127.0.0.1";
  settings.Port = 0;
  std::promise<TSeen> seen;
  auto listener = StartHttpListener(
      settings,
      [&](const Rest::THttpRequest& r) {
        TSeen s;
        s.Address = r.RemoteAddress;
        s.GoneAtStart = r.ClientGone && r.ClientGone();
        // Waits for the hang-up, but not for ever.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (r.PathInfo == "/wait" && !s.GoneLater &&
               std::chrono::steady_clock::now() < deadline) {
          std::this_thread::sleep_for(10ms);
          s.GoneLater = r.ClientGone();
        }
        if (r.PathInfo == "/wait") seen.set_value(s);
        Rest::THttpResponse reply;
        reply.ContentType = "text/plain";
        reply.Body = s.GoneAtStart ? "gone" : "here";
        return reply;
      },
      2, 1);

  // A client that waits for its reply is not gone.
  {
    Poco::Net::StreamSocket socket(Poco::Net::SocketAddress("127.0.0.1", listener->Port()));
    const std::string request = "GET /now HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    socket.sendBytes(request.data(), static_cast<int>(request.size()));
    std::string reply;
    char buffer[1024];
    for (int n; (n = socket.receiveBytes(buffer, sizeof buffer)) > 0;) reply.append(buffer, n);
    EXPECT_NE(reply.find("\r\n\r\nhere"), std::string::npos) << reply;
  }
  // One that hangs up after sending is seen to be gone while its request still runs.
  auto future = seen.get_future();
  {
    Poco::Net::StreamSocket socket(Poco::Net::SocketAddress("127.0.0.1", listener->Port()));
    const std::string request = "GET /wait HTTP/1.1\r\nHost: x\r\n\r\n";
    socket.sendBytes(request.data(), static_cast<int>(request.size()));
    std::this_thread::sleep_for(100ms);
    socket.close();
  }
  ASSERT_EQ(future.wait_for(20s), std::future_status::ready);
  const TSeen s = future.get();
  EXPECT_EQ(s.Address, "127.0.0.1");
  EXPECT_FALSE(s.GoneAtStart);
  EXPECT_TRUE(s.GoneLater);
  listener->Stop();
}

}  // namespace
}  // namespace Qvz::Host
