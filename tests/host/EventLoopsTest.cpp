// Event loops keep their work on their own thread, and a loop whose thread a handler holds is
// served by a helper until the thread is free again.
#include <gtest/gtest.h>

#include <asio.hpp>
#include <future>
#include <set>

#include "host/EventLoops.h"

namespace Qvz::Host {
namespace {

using namespace std::chrono_literals;

std::thread::id RunsOn(asio::io_context& loop) {
  std::promise<std::thread::id> id;
  asio::post(loop, [&] { id.set_value(std::this_thread::get_id()); });
  return id.get_future().get();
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
  // The helper leaves once the owner is free (it may still take a handler or two while it
  // goes): the loop's work is the owner's again.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  int byOwnerInARow = 0;
  while (byOwnerInARow < 50 && std::chrono::steady_clock::now() < deadline) {
    byOwnerInARow = RunsOn(loops.Loop(0)) == owner ? byOwnerInARow + 1 : 0;
    if (byOwnerInARow == 0) std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(byOwnerInARow, 50);
  loops.Stop();
}

TEST(EventLoops, AHelperThatIsHeldGetsAHelperToo) {
  TEventLoops loops(1);
  THeld first, second;
  first.Post(loops, loops.Loop(0));
  first.Started.get_future().wait();
  second.Post(loops, loops.Loop(0));
  const auto helper = second.Started.get_future().get();
  // Both threads of the loop are held; a third serves it.
  const auto third = RunsOn(loops.Loop(0));
  EXPECT_NE(third, helper);
  EXPECT_EQ(loops.Helpers(), 2u);
  second.Release.set_value();
  first.Release.set_value();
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
