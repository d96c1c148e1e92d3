#pragma once
// Event loops with one thread each. A connection stays on one loop, so that its requests run
// on the same thread one after another and find their data (the session's database pages)
// still in that core's caches; handing each request to whichever thread is free costs more
// than the statement itself. A request that had to queue for a place among the Threads runs
// on its loop as well, once a place is free (HttpListener.cpp).
//
// A handler that may wait holds its loop's thread, and the loop's other connections would
// wait with it: a loop held longer than a moment is run by a helper thread as well, until
// one of its threads is free again. A thread that marks a wait of its own (TBlockingWait)
// gets a helper for its loop at once. docs/architecture.md has the whole thread model.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "base/BlockingWait.h"

namespace asio {
class io_context;
}

namespace Qvz::Host {

class TEventLoops : private TWaitObserver {
  struct TLoop;

 public:
  // How long a loop may serve nobody before a helper runs it.
  static constexpr std::chrono::milliseconds CoverDelay{20};

  explicit TEventLoops(int count);
  // Joins the threads: call Stop first, or the loops' work keeps them running.
  ~TEventLoops();
  TEventLoops(const TEventLoops&) = delete;
  TEventLoops& operator=(const TEventLoops&) = delete;

  std::size_t Count() const { return FLoops.size(); }
  asio::io_context& Loop(std::size_t index);
  // The loop for a new connection, in turn.
  asio::io_context& Next();
  // The loop the calling thread runs; the first loop for any other thread.
  asio::io_context& Current();
  // Helper threads started so far (they stay for later use).
  std::size_t Helpers();

  // While it lives, the calling thread runs a handler that may wait; its loop gets a helper
  // if no thread of it is free for CoverDelay. Does nothing on a thread that runs no loop.
  class THold {
   public:
    explicit THold(TEventLoops& loops);
    ~THold();
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

   private:
    TEventLoops& FLoops;
    TLoop* FLoop;
  };

  // Lets every loop end once its work is done and joins all threads.
  void Stop();

 private:
  void Own(TLoop& loop);
  void Hold(TLoop& loop);
  void Release(TLoop& loop);
  void WaitBegins() override;
  void WaitEnds() override;
  void Watch();
  void Help();
  void Cover(TLoop& loop);

  std::vector<std::unique_ptr<TLoop>> FLoops;
  std::size_t FTurn = 0;
  std::mutex FMutex;  // the loops' counts of free threads, the helpers, the watch
  std::condition_variable FWatchWake;
  std::condition_variable FHelperWake;
  std::vector<TLoop*> FToCover;  // loops waiting for an idle helper
  std::size_t FIdleHelpers = 0;
  bool FWatchSleeps = false;
  bool FStopping = false;
  std::chrono::steady_clock::time_point FLastHold;
  std::vector<std::thread> FOwners;
  std::vector<std::thread> FHelpers;
  std::thread FWatch;
};

}  // namespace Qvz::Host
