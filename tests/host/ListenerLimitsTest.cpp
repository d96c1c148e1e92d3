// The listener's clocks and bounds: silence ends a transfer, progress does not; at the
// connection limit idle connections make room; stalled TLS handshakes are bounded.
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/HttpListener.h"
#include "support/RawClient.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t BigReply = 16 * 1024 * 1024;

// Short clocks, so that a transfer of a few seconds outlasts each of them.
Host::TListenerLimits ShortLimits() {
  Host::TListenerLimits limits;
  limits.HeaderTime = 1s;
  limits.BodySilence = 1s;
  limits.WriteSilence = 1s;
  limits.IdleTime = 1s;
  limits.HandshakeTime = 1s;
  return limits;
}

TServerSettings LocalSettings() {
  TServerSettings settings;
  settings.Address = "127.0.0.1";
  settings.Port = 0;
  return settings;
}

// "/big" answers BigReply bytes; every other path the length of the body it got.
std::unique_ptr<Host::THttpListener> Listen(const Host::TListenerLimits& limits,
                                            const TServerSettings& settings = LocalSettings()) {
  return Host::StartHttpListener(
      settings,
      [](const Rest::THttpRequest& r) {
        Rest::THttpResponse reply;
        reply.ContentType = "text/plain";
        reply.Body =
            r.PathInfo == "/big" ? std::string(BigReply, 'b') : std::to_string(r.Body.size());
        return reply;
      },
      0, 1, {}, limits);
}

std::string Post(std::size_t length) {
  return "POST /up HTTP/1.1\r\nHost: a\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

TEST(ListenerLimits, SlowButSteadyUploadCompletes) {
  const auto listener = Listen(ShortLimits());
  TRawClient client(listener->Port());
  client.Send(Post(3000));
  // 3 s in all, longer than every clock, but never a second of silence.
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(100ms);
    client.Send(std::string(100, 'u'));
  }
  const auto r = client.Next();
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "3000");
}

TEST(ListenerLimits, SlowButSteadyReaderGetsTheWholeReply) {
  const auto listener = Listen(ShortLimits());
  Poco::Net::StreamSocket socket(Poco::Net::SocketAddress::IPv4);
  socket.setReceiveBufferSize(64 * 1024);
  socket.connect(
      Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(listener->Port())));
  socket.setReceiveTimeout(Poco::Timespan(5, 0));
  const std::string request = "GET /big HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
  socket.sendBytes(request.data(), static_cast<int>(request.size()));
  // At most 6.4 MB/s: the reply takes some 3 s to read.
  std::size_t received = 0;
  std::vector<char> buffer(64 * 1024);
  for (int n; (n = socket.receiveBytes(buffer.data(), static_cast<int>(buffer.size()))) > 0;) {
    received += static_cast<std::size_t>(n);
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_GT(received, BigReply);
}

// Silence ends what progress does not: a stalled body and a trickling header get 408, a
// reply that is not read is cut, an idle connection is closed.
TEST(ListenerLimits, SilenceAndEndlessHeadersAreCut) {
  const auto listener = Listen(ShortLimits());
  const auto started = std::chrono::steady_clock::now();
  TRawClient stalledBody(listener->Port());
  stalledBody.Send(Post(3000) + std::string(100, 'u'));
  TRawClient tricklingHeader(listener->Port());
  tricklingHeader.Send("GET /x HTTP/1.1\r\nHost: a\r\n");
  TRawClient idle(listener->Port());
  Poco::Net::StreamSocket notReading(Poco::Net::SocketAddress::IPv4);
  notReading.setReceiveBufferSize(16 * 1024);
  notReading.connect(
      Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(listener->Port())));
  const std::string request = "GET /big HTTP/1.1\r\nHost: a\r\n\r\n";
  notReading.sendBytes(request.data(), static_cast<int>(request.size()));
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(100ms);
    tricklingHeader.Send("X-" + std::to_string(i) + ": 1\r\n");
  }
  EXPECT_EQ(stalledBody.Next().Status, 408);
  EXPECT_TRUE(stalledBody.ClosedByServer());
  EXPECT_TRUE(idle.ClosedByServer());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  // The header stopped being read after a second, while it still trickled.
  EXPECT_EQ(tricklingHeader.Next().Status, 408);
  std::size_t received = 0;
  notReading.setReceiveTimeout(Poco::Timespan(5, 0));
  std::vector<char> buffer(64 * 1024);
  try {
    for (int n; (n = notReading.receiveBytes(buffer.data(), static_cast<int>(buffer.size()))) > 0;)
      received += static_cast<std::size_t>(n);
  } catch (const Poco::Exception&) {  // reset
  }
  EXPECT_LT(received, BigReply);
}

TEST(ListenerLimits, AtTheLimitTheLongestIdleConnectionMakesRoom) {
  auto settings = LocalSettings();
  settings.MaxConnections = 4;
  const auto listener = Listen(Host::TListenerLimits{}, settings);
  const int port = listener->Port();
  std::vector<std::unique_ptr<TRawClient>> clients;
  const auto answered = [](TRawClient& c) {
    c.Send("GET /x HTTP/1.1\r\nHost: a\r\n\r\n");
    return c.Next().Status == 200;
  };
  // The oldest idle one, then one in the middle of a request, then two more idle ones.
  for (int i = 0; i < 4; ++i) {
    clients.push_back(std::make_unique<TRawClient>(port));
    if (i == 1)
      clients.back()->Send(Post(10) + "12345");
    else
      EXPECT_TRUE(answered(*clients.back())) << i;
    std::this_thread::sleep_for(50ms);
  }
  // Each newcomer is served at once; the idle ones go, oldest first, the busy one stays.
  TRawClient newcomer(port);
  EXPECT_TRUE(answered(newcomer));
  EXPECT_TRUE(clients[0]->ClosedByServer());
  TRawClient second(port);
  EXPECT_TRUE(answered(second));
  EXPECT_TRUE(clients[2]->ClosedByServer());
  clients[1]->Send("67890");
  const auto r = clients[1]->Next();
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "10");
}

// A client that opens the connection but never finishes its handshake.
std::unique_ptr<Poco::Net::StreamSocket> HalfHandshake(int port) {
  auto s = std::make_unique<Poco::Net::StreamSocket>();
  s->connect(Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(port)));
  s->setReceiveTimeout(Poco::Timespan(5, 0));
  const std::string hello("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11);
  s->sendBytes(hello.data(), static_cast<int>(hello.size()));
  return s;
}

bool ClosedByServer(Poco::Net::StreamSocket& s) {
  char c;
  try {
    return s.receiveBytes(&c, 1) == 0;
  } catch (const Poco::TimeoutException&) {
    return false;
  } catch (const Poco::Exception&) {
    return true;  // reset
  }
}

TEST(ListenerLimits, StalledHandshakesAreBoundedAndTimedOut) {
  TTestHome home;
  const auto cert = home.Path() / "server.crt";
  const auto key = home.Path() / "server.key";
  const std::string cmd =
      "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " +
      key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  auto settings = LocalSettings();
  settings.TlsCertificate = cert.string();
  settings.TlsKey = key.string();
  auto limits = Host::TListenerLimits{};
  limits.HandshakeTime = 2s;
  limits.MaxHandshakes = 3;
  const auto listener = Listen(limits, settings);
  std::vector<std::unique_ptr<Poco::Net::StreamSocket>> stalled;
  for (int i = 0; i < 3; ++i) {
    stalled.push_back(HalfHandshake(listener->Port()));
    std::this_thread::sleep_for(50ms);
  }
  // One more makes the oldest go.
  const auto started = std::chrono::steady_clock::now();
  stalled.push_back(HalfHandshake(listener->Port()));
  EXPECT_TRUE(ClosedByServer(*stalled[0]));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  // The others end on their own clock.
  for (std::size_t i = 1; i < stalled.size(); ++i) EXPECT_TRUE(ClosedByServer(*stalled[i])) << i;
  EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
}

}  // namespace
}  // namespace Qvz::Testing
