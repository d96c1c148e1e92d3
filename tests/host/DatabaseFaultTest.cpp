// Requests that need no database are not held by one that does not answer, and the stop
// ends within its time whatever the requests wait for.
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include "host/StopSignals.h"
#include "rest/Resource.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

using namespace std::chrono_literals;

// A request that waits as one does for a locked database; it joins the application
// through the name pattern of the connection test's unit.
class TWarten : public Rest::TResource {
 public:
  std::string Get(int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return "fertig";
  }
  static void Register() {
    Rest::TMARSResourceRegistry::Instance().Register(
        Rest::Route<TWarten>("Qvz.Models.Verbindungstest", "TWarten", "Warten")
            .Get("/{s}", Rest::NoRoles(), "text/plain", &TWarten::Get, Rest::PathParam<int>("s")));
  }
};

TEST(DatabaseFault, ConnectionTestIsAnsweredWhileEveryWorkerWaits) {
  TWarten::Register();
  TTestServer server;  // four workers
  std::vector<std::future<THttpResult>> waiting;
  for (int i = 0; i < 8; ++i)
    waiting.push_back(
        std::async(std::launch::async, [&] { return server.Get("/rest/default/Warten/2"); }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(server.Get("/rest/default/Verbindungstest").Body, "Verbunden");
  // Answered while all of them still wait.
  for (auto& w : waiting) EXPECT_NE(w.wait_for(0s), std::future_status::ready);
  for (auto& w : waiting) EXPECT_EQ(w.get().Body, "fertig");
}

// Runs `body` in a child process that takes the stop signals with the given deadline;
// answers the child's pid and, through `port`, what the child wrote to the pipe.
template <class Body>
pid_t Child(Body body, int& port) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    body(fds[1]);
    ::_exit(3);
  }
  ::close(fds[1]);
  if (::read(fds[0], &port, sizeof port) != sizeof port) port = 0;
  ::close(fds[0]);
  return pid;
}

// The exit status of the child, or -1 when it has not ended within the time.
int ExitWithin(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
    std::this_thread::sleep_for(50ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

TEST(StopSignals, StopEndsWithinItsDeadlineWhateverRequestsWaitFor) {
  TWarten::Register();
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    TTestHome home;
    home.Settings.Threads = 2;
    int port = 0;
    const pid_t pid = Child(
        [&](int out) {
          Host::TStopSignals signals(std::chrono::seconds(2));
          Host::TZarnipAppServer server(home.Path(), home.Settings);
          server.Start();
          signals.Started();
          int p = server.Port();
          (void)!::write(out, &p, sizeof p);
          signals.Wait();
          server.Stop(std::chrono::seconds(1));
          ::_exit(0);
        },
        port);
    ASSERT_GT(port, 0);
    Poco::Net::StreamSocket client;
    client.connect(Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(port)));
    const std::string request = "GET /rest/default/Warten/60 HTTP/1.1\r\nHost: a\r\n\r\n";
    client.sendBytes(request.data(), static_cast<int>(request.size()));
    std::this_thread::sleep_for(300ms);
    ::kill(pid, sig);
    // The request would hold the stop for a minute; the deadline ends the process.
    EXPECT_EQ(ExitWithin(pid, 20s), 1) << sig;
  }
}

TEST(StopSignals, SignalDuringStartUpEndsTheProcess) {
  int ready = 0;
  const pid_t pid = Child(
      [](int out) {
        Host::TStopSignals signals(std::chrono::seconds(120));
        int one = 1;
        (void)!::write(out, &one, sizeof one);
        std::this_thread::sleep_for(60s);  // a start-up that does not end
      },
      ready);
  ASSERT_EQ(ready, 1);
  ::kill(pid, SIGTERM);
  EXPECT_EQ(ExitWithin(pid, 20s), 0);
}

}  // namespace
}  // namespace Qvz::Testing
