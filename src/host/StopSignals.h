#pragma once
// SIGTERM, SIGINT and SIGHUP stop the server, from the first moment of the process on.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Qvz::Host {

class TStopSignals {
 public:
  // Blocks the three signals in this and every later thread and takes them on a thread of
  // its own. Until Started, a signal ends the process at once (a start-up that hangs is
  // not waited for). After the first signal the stop has `deadline`; when it takes longer,
  // or a second signal comes, the process ends without waiting further.
  explicit TStopSignals(std::chrono::seconds deadline);
  // The server runs: a signal now asks it to stop.
  void Started();
  // Waits for a stop signal; answers its number.
  int Wait();

 private:
  void Take();

  const std::chrono::seconds FDeadline;
  std::mutex FMutex;
  std::condition_variable FSignalled;
  bool FStarted = false;
  int FSignal = 0;
};

}  // namespace Qvz::Host
