// Event loops keep their work on their own thread, and a loop whose thread a handler holds or
// marks a wait on is served by a helper until the thread is free again.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <future>
#include <memory>
#include <optional>
#include <set>

#include "base/BlockingWait.h"
#include "host/EventLoops.h"

namespace Qvz::Host {
namespace {

using namespace std::chrono_literals;

std::thread::id RunsOn(asio::io_context& loop) {
  std::promise<std::thread::id> id;
  asio::post(loop, [&] { id.set_value(std::this_thread::get_id()); });
  return id.get_future().get();
}

// The thread that runs a handler posted now, or none when no thread runs it within 10 s.
std::optional<std::thread::id> RunsOnWithin10s(asio::io_context& loop) {
  auto id = std::make_shared<std::promise<std::thread::id>>();
  auto ran = id->get_future();
  asio::post(loop, [id] { id->set_value(std::this_thread::get_id()); });
  if (ran.wait_for(10s) != std::future_status::ready) return std::nullopt;
  return ran.get();
}

// Once its owner is free, a helper leaves (it may still take a handler or two while it
// goes): true when the loop's work is the owner's again within 10 s.
bool OwnerRunsItAgain(asio::io_context& loop, std::thread::id owner) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  int byOwnerInARow = 0;
  while (byOwnerInARow < 50 && std::chrono::steady_clock::now() < deadline) {
    byOwnerInARow = RunsOn(loop) == owner ? byOwnerInARow + 1 : 0;
    if (byOwnerInARow == 0) std::this_thread::sleep_for(1ms);
  }
  return byOwnerInARow == 50;
}

TEST(EventLoops, EachLoopRunsOnOneThreadOfItsOwn) {
  TEventLoops loops(3);
  std::set<std::thread::id> owners;
  for (std::size_t i = 0; i < loops.Count(); ++i) {
    const auto first = RunsOn(loops.Loop(i));
    for (int k = 0; k < 20; ++k) EXPECT_EQ(RunsOn(loops.Loop(i)), first);
    owners.insert(first);
  }
  EXPECT_EQ(owners.size(), 3u);
  // New connections go to the loops in turn.
  std::set<asio::io_context*> given;
  for (int k = 0; k < 3; ++k) given.insert(&loops.Next());
  EXPECT_EQ(given.size(), 3u);
  loops.Stop();
}

// A handler that holds its loop until the test lets it go.
struct THeld {
  std::promise<std::thread::id> Started;
  std::promise<void> Release;

  void Post(TEventLoops& loops, asio::io_context& loop) {
    asio::post(loop, [this, &loops] {
      TEventLoops::THold hold(loops);
      Started.set_value(std::this_thread::get_id());
      Release.get_future().wait();
    });
  }
};

TEST(EventLoops, AHeldLoopIsServedByAHelperUntilItsThreadIsBack) {
  TEventLoops loops(1);
  const auto owner = RunsOn(loops.Loop(0));
  THeld held;
  held.Post(loops, loops.Loop(0));
  EXPECT_EQ(held.Started.get_future().get(), owner);
  // The loop's other work goes on while the handler holds its thread.
  const auto helper = RunsOn(loops.Loop(0));
  EXPECT_NE(helper, owner);
  EXPECT_EQ(loops.Helpers(), 1u);
  held.Release.set_value();
  EXPECT_TRUE(OwnerRunsItAgain(loops.Loop(0), owner));
  loops.Stop();
}

// A thread that marks a wait, inside a hold or not, has its loop served meanwhile; afterwards
// the loop is its owner's again and counts its free threads as before, so that a later hold
// is still covered.
TEST(EventLoops, AMarkedWaitHasItsLoopServedAndLeavesTheCountsAsTheyWere) {
  TEventLoops loops(1);
  const auto owner = RunsOn(loops.Loop(0));
  for (const bool inHold : {true, false}) {
    std::promise<void> started, release;
    asio::post(loops.Loop(0), [&] {
      std::optional<TEventLoops::THold> hold;
      if (inHold) hold.emplace(loops);
      const TBlockingWait wait;
      started.set_value();
      release.get_future().wait();
    });
    started.get_future().wait();
    const auto helper = RunsOnWithin10s(loops.Loop(0));
    EXPECT_TRUE(helper && *helper != owner) << "in a hold: " << inHold;
    release.set_value();
    EXPECT_TRUE(OwnerRunsItAgain(loops.Loop(0), owner)) << "in a hold: " << inHold;
  }
  THeld held;
  held.Post(loops, loops.Loop(0));
  held.Started.get_future().wait();
  EXPECT_TRUE(RunsOnWithin10s(loops.Loop(0)).has_value());
  held.Release.set_value();
  loops.Stop();
}

TEST(EventLoops, StopEndsWhileHelpersWaitForWork) {
  TEventLoops loops(2);
  THeld held;
  held.Post(loops, loops.Loop(1));
  held.Started.get_future().wait();
  RunsOn(loops.Loop(1));  // served by a helper
  held.Release.set_value();
  auto stopped = std::async(std::launch::async, [&] { loops.Stop(); });
  EXPECT_EQ(stopped.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace Qvz::Host
