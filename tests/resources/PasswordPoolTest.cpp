#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "base/BlockingWait.h"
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

// Counts the calling thread's marked waits, as an event loop does to give its other
// connections to a helper.
class TWaitCounter : public TWaitObserver {
 public:
  void WaitBegins() override { ++Begun; }
  void WaitEnds() override { ++Ended; }
  std::atomic<int> Begun{0}, Ended{0};
};

// A caller whose job waits for a hash marks the wait for the whole of it; a refused one
// marks none, so that a flood of refusals calls for no helpers.
TEST(PasswordPool, MarksTheWaitForTheHashButNotARefusal) {
  TPasswordPool pool(1, 1);
  TWaitCounter counter;
  ObserveWaits(&counter);
  int marksDuringWork = -1;
  EXPECT_EQ(pool.Run([&] { marksDuringWork = counter.Begun - counter.Ended; }), TOutcome::Done);
  EXPECT_EQ(marksDuringWork, 1);
  EXPECT_EQ(counter.Begun, 1);
  EXPECT_EQ(counter.Ended, 1);

  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  std::thread running([&] {
    pool.Run([&] {
      started.set_value();
      released.wait();
    });
  });
  started.get_future().wait();
  std::atomic<bool> asked{false};
  std::thread waiting([&] {
    pool.Run([] {},
             [&] {
               asked = true;
               return false;
             });
  });
  while (!asked) std::this_thread::yield();  // it waits in the queue
  EXPECT_EQ(pool.Run([] {}), TOutcome::Busy);
  EXPECT_EQ(counter.Begun, 1);
  release.set_value();
  running.join();
  waiting.join();
  ObserveWaits(nullptr);
}

}  // namespace
}  // namespace Qvz::Accounts
