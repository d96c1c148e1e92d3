#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "resources/accounts/PasswordPool.h"

namespace Qvz::Accounts {
namespace {

using TOutcome = TPasswordPool::TOutcome;

TEST(PasswordPool, RunsTheWorkAndPassesItsError) {
  TPasswordPool pool(2, 4);
  int value = 0;
  EXPECT_EQ(pool.Run([&] { value = 42; }), TOutcome::Done);
  EXPECT_EQ(value, 42);
  EXPECT_THROW(pool.Run([] { throw std::runtime_error("kaputt"); }), std::runtime_error);
  EXPECT_EQ(pool.Run([&] { value = 7; }), TOutcome::Done);  // the thread survived it
  EXPECT_EQ(value, 7);
}

// One thread, room for one waiting job: the third caller is refused at once, and a waiting
// job whose client leaves is dropped without running.
TEST(PasswordPool, FullQueueRefusesAtOnceAndAGoneClientIsDropped) {
  TPasswordPool pool(1, 1);
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  std::thread running([&] {
    pool.Run([&] {
      started.set_value();
      released.wait();
    });
  });
  started.get_future().wait();

  std::atomic<bool> gone{false}, asked{false}, droppedRan{false};
  TOutcome dropped{};
  std::thread waiting([&] {
    dropped = pool.Run([&] { droppedRan = true; },
                       [&] {
                         asked = true;
                         return gone.load();
                       });
  });
  while (!asked) std::this_thread::yield();  // it waits in the queue

  bool refusedRan = false;
  EXPECT_EQ(pool.Run([&] { refusedRan = true; }), TOutcome::Busy);
  EXPECT_FALSE(refusedRan);

  gone = true;
  waiting.join();
  EXPECT_EQ(dropped, TOutcome::Abandoned);
  release.set_value();
  running.join();
  EXPECT_FALSE(droppedRan);
  // Room again once the queue drained.
  EXPECT_EQ(pool.Run([] {}), TOutcome::Done);
}

}  // namespace
}  // namespace Qvz::Accounts
