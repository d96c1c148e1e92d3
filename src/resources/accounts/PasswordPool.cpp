#include "resources/accounts/PasswordPool.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>

#include "base/BlockingWait.h"

namespace Qvz::Accounts {

struct TPasswordPool::TJob {
  std::function<void()> Work;
  enum class TState { Queued, Running, Done } State = TState::Queued;
  std::exception_ptr Error;
  std::condition_variable Finished;
};

TPasswordPool::TPasswordPool(int threads, std::size_t queueCapacity) : FCapacity(queueCapacity) {
  // At least one thread is started, or a queued job would never run.
  for (int i = 0; i < std::max(1, threads); ++i) FThreads.emplace_back([this] { Serve(); });
}

TPasswordPool::~TPasswordPool() {
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FWake.notify_all();
  for (auto& t : FThreads) t.join();
}

TPasswordPool& TPasswordPool::Shared() {
  static TPasswordPool pool(PasswordThreads, PasswordQueue);
  return pool;
}

TPasswordPool::TOutcome TPasswordPool::Run(std::function<void()> work,
                                           const std::function<bool()>& clientGone) {
  auto job = std::make_shared<TJob>();
  job->Work = std::move(work);
  std::unique_lock lock(FMutex);
  if (FStopping || FQueue.size() >= FCapacity) return TOutcome::Busy;
  FQueue.push_back(job);
  FWake.notify_one();
  lock.unlock();
  // A hash takes long: an event loop's other connections go to another thread meanwhile.
  const TBlockingWait marked;
  lock.lock();
  // The client is looked at now and then while the job waits; once it runs, it is waited
  // for, because it works on the caller's data.
  while (job->State != TJob::TState::Done) {
    job->Finished.wait_for(lock, std::chrono::milliseconds(50));
    if (job->State == TJob::TState::Queued && clientGone && clientGone()) {
      FQueue.erase(std::find(FQueue.begin(), FQueue.end(), job));
      return TOutcome::Abandoned;
    }
    if (job->State == TJob::TState::Queued && FStopping) {
      FQueue.erase(std::find(FQueue.begin(), FQueue.end(), job));
      return TOutcome::Busy;
    }
  }
  if (job->Error) std::rethrow_exception(job->Error);
  return TOutcome::Done;
}

void TPasswordPool::Serve() {
  // When the CPUs are all taken, the other requests come before the hashes.
  const int lowered = ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), HashNiceness);
  (void)lowered;
  std::unique_lock lock(FMutex);
  for (;;) {
    FWake.wait(lock, [this] { return FStopping || !FQueue.empty(); });
    // Stopping alone does not end the thread; jobs still queued are taken first.
    if (FQueue.empty()) return;
    std::shared_ptr<TJob> job = FQueue.front();
    FQueue.pop_front();
    job->State = TJob::TState::Running;
    lock.unlock();
    try {
      job->Work();
    } catch (...) {
      // An exception that left the thread function would end the whole process; Run() rethrows it
      // to the caller.
      job->Error = std::current_exception();
    }
    lock.lock();
    job->State = TJob::TState::Done;
    job->Finished.notify_all();
  }
}

}  // namespace Qvz::Accounts
