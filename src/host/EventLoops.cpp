#include "host/EventLoops.h"

#include <asio.hpp>
#include <optional>

namespace Qvz::Host {
namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// After the last hold the watch stays awake for a while, so that a steady flow of requests
// does not wake it for each one.
constexpr auto WatchLinger = 100ms;
// A helper waiting for work looks this often whether its loop still needs it.
constexpr auto HelperLook = 2ms;

}  // namespace

struct TEventLoops::TLoop {
  asio::io_context Io;
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> Work{Io.get_executor()};
  // Threads running Io that no handler holds; guarded by FMutex.
  int Free = 0;
  TClock::time_point ServesNobodySince;
};

namespace {
thread_local void* tLoop = nullptr;  // the TLoop the calling thread runs
thread_local int tHolds = 0;         // the calling thread's holds and marked waits, nested
}  // namespace

TEventLoops::TEventLoops(int count) {
  for (int i = 0; i < std::max(count, 1); ++i) FLoops.push_back(std::make_unique<TLoop>());
  for (auto& loop : FLoops) {
    loop->Free = 1;  // counted before its thread runs, so that the watch sees it as served
    FOwners.emplace_back([this, l = loop.get()] { Own(*l); });
  }
  FWatch = std::thread([this] { Watch(); });
}

TEventLoops::~TEventLoops() { Stop(); }

asio::io_context& TEventLoops::Loop(std::size_t index) { return FLoops.at(index)->Io; }

asio::io_context& TEventLoops::Next() {
  std::lock_guard lock(FMutex);
  return FLoops[FTurn++ % FLoops.size()]->Io;
}

asio::io_context& TEventLoops::Current() {
  auto* loop = static_cast<TLoop*>(tLoop);
  return loop ? loop->Io : FLoops.front()->Io;
}

std::size_t TEventLoops::Helpers() {
  std::lock_guard lock(FMutex);
  return FHelpers.size();
}

void TEventLoops::Own(TLoop& loop) {
  tLoop = &loop;
  ObserveWaits(this);
  loop.Io.run();
}

// FMutex is held. A thread's first hold takes it from its loop's free threads.
void TEventLoops::Hold(TLoop& loop) {
  FLastHold = TClock::now();
  if (tHolds++ > 0) return;
  if (--loop.Free == 0) {
    loop.ServesNobodySince = FLastHold;
    if (FWatchSleeps) FWatchWake.notify_one();
  }
}

// FMutex is held.
void TEventLoops::Release(TLoop& loop) {
  if (--tHolds > 0) return;
  // A helper waiting for work on this loop may go now.
  if (++loop.Free > 1) asio::post(loop.Io, [] {});
}

TEventLoops::THold::THold(TEventLoops& loops) : FLoops(loops), FLoop(static_cast<TLoop*>(tLoop)) {
  if (!FLoop) return;
  std::lock_guard lock(FLoops.FMutex);
  FLoops.Hold(*FLoop);
}

TEventLoops::THold::~THold() {
  if (!FLoop) return;
  std::lock_guard lock(FLoops.FMutex);
  FLoops.Release(*FLoop);
}

// A marked wait holds the loop like a handler that may wait, but the loop gets a helper at
// once: the thread is known to be away for a while.
void TEventLoops::WaitBegins() {
  auto* loop = static_cast<TLoop*>(tLoop);
  if (!loop) return;
  std::lock_guard lock(FMutex);
  Hold(*loop);
  if (loop->Free == 0 && !loop->Io.stopped() && !FStopping) Cover(*loop);
}

void TEventLoops::WaitEnds() {
  auto* loop = static_cast<TLoop*>(tLoop);
  if (!loop) return;
  std::lock_guard lock(FMutex);
  Release(*loop);
}

void TEventLoops::Watch() {
  std::unique_lock lock(FMutex);
  while (!FStopping) {
    const auto now = TClock::now();
    for (auto& loop : FLoops)
      if (loop->Free == 0 && now - loop->ServesNobodySince >= CoverDelay && !loop->Io.stopped())
        Cover(*loop);
    FWatchSleeps = now - FLastHold > WatchLinger;
    if (FWatchSleeps)
      FWatchWake.wait(lock);
    else
      FWatchWake.wait_for(lock, CoverDelay / 2);
    FWatchSleeps = false;
  }
}

// FMutex is held.
void TEventLoops::Cover(TLoop& loop) {
  ++loop.Free;  // the helper's, counted now so that the loop is covered once
  FToCover.push_back(&loop);
  if (FIdleHelpers > 0)
    FHelperWake.notify_one();
  else
    FHelpers.emplace_back([this] { Help(); });
}

void TEventLoops::Help() {
  std::unique_lock lock(FMutex);
  for (;;) {
    ++FIdleHelpers;
    FHelperWake.wait(lock, [this] { return FStopping || !FToCover.empty(); });
    --FIdleHelpers;
    if (FToCover.empty()) return;  // stopping
    TLoop& loop = *FToCover.back();
    FToCover.pop_back();
    lock.unlock();
    tLoop = &loop;
    ObserveWaits(this);
    for (;;) {
      loop.Io.run_one_for(HelperLook);
      lock.lock();
      // Stays while no other thread of the loop is free (a hold of its own counts).
      if (loop.Free > 1 || loop.Io.stopped() || FStopping) break;
      lock.unlock();
    }
    tLoop = nullptr;
    ObserveWaits(nullptr);
    --loop.Free;
  }
}

void TEventLoops::Stop() {
  if (FOwners.empty()) return;
  for (auto& loop : FLoops) loop->Work.reset();
  for (auto& t : FOwners) t.join();
  FOwners.clear();
  {
    std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FWatchWake.notify_all();
  FHelperWake.notify_all();
  FWatch.join();
  for (auto& t : FHelpers) t.join();
  FHelpers.clear();
}

}  // namespace Qvz::Host
