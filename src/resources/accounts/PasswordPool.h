#pragma once
// A few threads of their own for password hashes, behind a bounded queue: a flood of logins
// costs at most a few hashes' memory and CPU at a time and never holds up other requests
// beyond the logins that wait in the queue.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Qvz::Accounts {

// Hashes computed at once by the shared pool, and logins that may wait for one.
inline constexpr int PasswordThreads = 2;
inline constexpr std::size_t PasswordQueue = 8;
// Scheduling priority of the pool's threads, below the workers' (nice value).
inline constexpr int HashNiceness = 10;

class TPasswordPool {
 public:
  enum class TOutcome { Done, Busy, Abandoned };

  TPasswordPool(int threads, std::size_t queueCapacity);
  ~TPasswordPool();
  TPasswordPool(const TPasswordPool&) = delete;
  TPasswordPool& operator=(const TPasswordPool&) = delete;

  // Runs work on a pool thread and waits for it. Busy at once when the queue is full;
  // Abandoned when clientGone turns true before the work started (it then never runs).
  // An exception of the work is passed on.
  TOutcome Run(std::function<void()> work, const std::function<bool()>& clientGone = {});

  static TPasswordPool& Shared();

 private:
  struct TJob;
  void Serve();

  std::mutex FMutex;
  std::condition_variable FWake;
  std::deque<std::shared_ptr<TJob>> FQueue;
  std::size_t FCapacity;
  bool FStopping = false;
  std::vector<std::thread> FThreads;
};

}  // namespace Qvz::Accounts
