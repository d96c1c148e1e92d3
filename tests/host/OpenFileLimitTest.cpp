// A burst of connections beyond the limit of open files: the server runs in a child process
// whose limit is low, so that the test process keeps its own.
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using namespace std::chrono_literals;

// The server of `home` in a child with the given limit of open files, of which `used` are
// taken by the child before the server starts. Ends when the object goes.
class TChildServer {
 public:
  TChildServer(const TTestHome& home, rlim_t soft, rlim_t hard, int used) {
    int ports[2], stop[2];
    if (::pipe(ports) != 0 || ::pipe(stop) != 0) throw std::runtime_error("pipe");
    FPid = ::fork();
    if (FPid == 0) {
      ::close(ports[0]);
      ::close(stop[1]);
      const rlimit limit{soft, hard};
      ::setrlimit(RLIMIT_NOFILE, &limit);
      for (int i = 0; i < used; ++i) ::open("/dev/null", O_RDONLY);
      int port = 0;
      try {
        Host::TZarnipAppServer server(home.Path(), home.Settings);
        server.Start();
        port = server.Port();
        (void)!::write(ports[1], &port, sizeof port);
        char c;
        (void)!::read(stop[0], &c, 1);  // until the parent closes its end
        server.Stop(std::chrono::seconds(1));
      } catch (const std::exception& e) {
        std::cerr << "server in the child: " << e.what() << std::endl;
        (void)!::write(ports[1], &port, sizeof port);
      }
      ::_exit(0);
    }
    ::close(ports[1]);
    ::close(stop[0]);
    FStop = stop[1];
    if (::read(ports[0], &FPort, sizeof FPort) != sizeof FPort) FPort = 0;
    ::close(ports[0]);
  }
  ~TChildServer() {
    ::close(FStop);
    int status = 0;
    ::waitpid(FPid, &status, 0);
  }
  int Port() const { return FPort; }

 private:
  pid_t FPid = -1;
  int FStop = -1;
  int FPort = 0;
};

// The connection test's reply, or "" when none came within the time.
std::string ConnectionTest(int port, Poco::Timespan wait) {
  try {
    Poco::Net::StreamSocket s;
    s.connect(Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(port)), wait);
    s.setReceiveTimeout(wait);
    const std::string request =
        "GET /rest/default/Verbindungstest HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n";
    s.sendBytes(request.data(), static_cast<int>(request.size()));
    std::string reply;
    char buf[1024];
    for (int n; (n = s.receiveBytes(buf, sizeof buf)) > 0;) reply.append(buf, n);
    return reply;
  } catch (const Poco::Exception&) {
    return "";
  }
}

TEST(OpenFileLimit, ServerAnswersAgainOnceABurstBeyondTheLimitHasGone) {
  TTestHome home;
  home.Settings.Threads = 2;
  // 256 descriptors, of which 120 are taken: accepting runs out of descriptors before the
  // connection limit (three quarters of them) is reached. The sanitizers' runtime needs
  // descriptors of its own to check memory, so under it the burst meets the limit instead.
#ifdef __SANITIZE_ADDRESS__
  TChildServer child(home, 256, 256, 0);
#else
  TChildServer child(home, 256, 256, 120);
#endif
  ASSERT_NE(child.Port(), 0);
  ASSERT_NE(ConnectionTest(child.Port(), Poco::Timespan(5, 0)).find("Verbunden"),
            std::string::npos);
  {
    std::vector<std::unique_ptr<Poco::Net::StreamSocket>> burst;
    const std::string partial = "GET /rest/default/Verbindungstest HTTP/1.1\r\nHost: a\r\n";
    for (int i = 0; i < 400; ++i) {
      auto s = std::make_unique<Poco::Net::StreamSocket>();
      s->connect(Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(child.Port())));
      s->sendBytes(partial.data(), static_cast<int>(partial.size()));
      burst.push_back(std::move(s));
    }
    std::this_thread::sleep_for(500ms);
  }
  const auto reply = ConnectionTest(child.Port(), Poco::Timespan(1, 0));
  EXPECT_NE(reply.find("HTTP/1.1 200 OK"), std::string::npos) << reply;
  EXPECT_NE(reply.find("Verbunden"), std::string::npos) << reply;
}

TEST(OpenFileLimit, SoftLimitIsRaisedAndConnectionsStayBelowIt) {
  TTestHome home;
  home.Settings.MaxConnections = 100000;
  rlimit before{};
  ::getrlimit(RLIMIT_NOFILE, &before);
  Host::TZarnipAppServer server(home.Path(), home.Settings);
  server.Start();
  rlimit after{};
  ::getrlimit(RLIMIT_NOFILE, &after);
  EXPECT_EQ(after.rlim_cur, before.rlim_max);
  EXPECT_LT(server.ConnectionLimit(), after.rlim_cur);
  EXPECT_GT(server.ConnectionLimit(), after.rlim_cur / 2);
  server.Stop(std::chrono::seconds(1));
}

TEST(OpenFileLimit, ConnectionsBeyondMaxConnectionsWaitForAFreeOne) {
  auto home = std::make_unique<TTestHome>();
  home->Settings.MaxConnections = 3;
  TTestServer server(std::move(home));
  server.Start();
  EXPECT_EQ(server.Server().ConnectionLimit(), 3u);
  // Three in the middle of a request: none sits idle to make room.
  std::vector<std::unique_ptr<Poco::Net::StreamSocket>> busy;
  const std::string partial = "GET /rest/default/Verbindungstest HTTP/1.1\r\nHost: a\r\n";
  for (int i = 0; i < 3; ++i) {
    busy.push_back(std::make_unique<Poco::Net::StreamSocket>());
    busy.back()->connect(
        Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(server.Port())));
    busy.back()->sendBytes(partial.data(), static_cast<int>(partial.size()));
  }
  std::this_thread::sleep_for(200ms);
  // The fourth is not taken up while three are busy, and is served once one has gone.
  EXPECT_EQ(ConnectionTest(server.Port(), Poco::Timespan(0, 300000)), "");
  busy.pop_back();
  EXPECT_NE(ConnectionTest(server.Port(), Poco::Timespan(2, 0)).find("Verbunden"),
            std::string::npos);
}

}  // namespace
}  // namespace Qvz::Testing
