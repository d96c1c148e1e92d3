#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "questionnaire/resources/EngineRegistry.h"

namespace Qvz::Moduls::Fragen {
namespace {

using namespace std::chrono_literals;

// An engine that counts how many of its kind are alive and whether two requests use it at once.
struct TFakeEngine {
  TFakeEngine(int AId, std::atomic<int>& AAlive) : Id(AId), Alive(AAlive) { ++Alive; }
  ~TFakeEngine() { --Alive; }
  int Id;
  std::atomic<int>& Alive;
  std::atomic<int> Users{0};
};

class EngineRegistryTest : public ::testing::Test {
 protected:
  using TRegistry = TEngineRegistry<TFakeEngine>;

  TRegistry::TClock::time_point Now = TRegistry::TClock::time_point{} + 1h;
  std::atomic<int> Alive{0};

  std::unique_ptr<TRegistry> Make(std::size_t AMax) {
    return std::make_unique<TRegistry>(30min, AMax, [this] { return Now; });
  }
  auto Builder(int AId) {
    return [this, AId] { return std::make_unique<TFakeEngine>(AId, Alive); };
  }
  static int IdOf(TRegistry& ARegistry, int APatientID) {
    return ARegistry.WithEngine(APatientID, [](TFakeEngine& e) { return e.Id; }).value_or(-1);
  }
};

TEST_F(EngineRegistryTest, NoEngineUntilBuiltAndFailedBuildKeepsThePrevious) {
  auto registry = Make(10);
  EXPECT_EQ(IdOf(*registry, 7), -1);

  EXPECT_EQ(registry->Rebuild(7, Builder(1), [](TFakeEngine& e) { return e.Id; }), 1);
  EXPECT_EQ(IdOf(*registry, 7), 1);

  const auto failing = []() -> std::unique_ptr<TFakeEngine> {
    throw std::runtime_error("Eintrag nicht gefunden");
  };
  EXPECT_THROW(registry->Rebuild(7, failing, [](TFakeEngine&) {}), std::runtime_error);
  EXPECT_EQ(IdOf(*registry, 7), 1);

  EXPECT_EQ(registry->Rebuild(7, Builder(2), [](TFakeEngine&) {}), true);
  EXPECT_EQ(IdOf(*registry, 7), 2);
  EXPECT_EQ(Alive, 1);  // the replaced engine is freed

  // A failed first build leaves nothing behind.
  EXPECT_THROW(registry->Rebuild(8, failing, [](TFakeEngine&) {}), std::runtime_error);
  EXPECT_EQ(registry->Count(), 1u);
  EXPECT_EQ(IdOf(*registry, 8), -1);
}

TEST_F(EngineRegistryTest, OnePatientAtATimeOtherPatientsInParallel) {
  auto registry = Make(10);
  registry->Rebuild(1, Builder(1), [](TFakeEngine&) {});
  registry->Rebuild(2, Builder(2), [](TFakeEngine&) {});

  // Patient 1's request waits inside its engine until patient 2's request has run: with
  // one lock for all patients this would never finish.
  std::promise<void> secondRan;
  auto first = std::async(std::launch::async, [&] {
    return registry->WithEngine(1, [&](TFakeEngine&) {
      return secondRan.get_future().wait_for(10s) == std::future_status::ready;
    });
  });
  std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(registry->WithEngine(2, [&](TFakeEngine&) { secondRan.set_value(); }).has_value());
  EXPECT_EQ(first.get(), std::optional<bool>(true));

  // Requests of one patient, a rebuild among them, never overlap on its engines.
  std::atomic<bool> overlap{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        const auto use = [&](TFakeEngine& e) {
          if (e.Users.fetch_add(1) != 0) overlap = true;
          std::this_thread::yield();
          e.Users.fetch_sub(1);
        };
        if (t == 0 && i % 10 == 0) {
          registry->Rebuild(1, Builder(100 + i), use);
        } else {
          registry->WithEngine(1, use);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(overlap);
}

TEST_F(EngineRegistryTest, BeyondTheLimitTheLeastRecentlyUsedIdleEngineGoes) {
  auto registry = Make(2);
  registry->Rebuild(1, Builder(1), [](TFakeEngine&) {});
  Now += 1s;
  registry->Rebuild(2, Builder(2), [](TFakeEngine&) {});
  Now += 1s;
  IdOf(*registry, 1);  // patient 1 is now used later than patient 2
  Now += 1s;
  registry->Rebuild(3, Builder(3), [](TFakeEngine&) {});
  EXPECT_EQ(IdOf(*registry, 1), 1);
  EXPECT_EQ(IdOf(*registry, 2), -1);
  EXPECT_EQ(IdOf(*registry, 3), 3);
  EXPECT_EQ(Alive, 2);

  // An engine in use is never freed under its request; the limit is met again later.
  std::promise<void> release;
  std::promise<void> inUse;
  auto busy = std::async(std::launch::async, [&] {
    registry->WithEngine(1, [&](TFakeEngine&) {
      inUse.set_value();
      release.get_future().wait();
    });
  });
  inUse.get_future().wait();
  Now += 1s;
  registry->Rebuild(4, Builder(4), [](TFakeEngine&) {});  // frees 3, keeps the busy 1
  EXPECT_EQ(IdOf(*registry, 3), -1);
  EXPECT_EQ(registry->Count(), 2u);
  release.set_value();
  busy.get();
  EXPECT_EQ(IdOf(*registry, 1), 1);
  EXPECT_EQ(Alive, 2);
}

TEST_F(EngineRegistryTest, IdleEnginesAreFreed) {
  auto registry = Make(10);
  registry->Rebuild(1, Builder(1), [](TFakeEngine&) {});
  Now += 20min;
  registry->Rebuild(2, Builder(2), [](TFakeEngine&) {});
  Now += 11min;
  EXPECT_EQ(registry->FreeIdle(), 1u);
  EXPECT_EQ(IdOf(*registry, 1), -1);
  EXPECT_EQ(IdOf(*registry, 2), 2);  // a use counts as activity
  Now += 29min;
  EXPECT_EQ(registry->FreeIdle(), 0u);
  Now += 1min;
  EXPECT_EQ(registry->FreeIdle(), 1u);
  EXPECT_EQ(Alive, 0);
}

TEST_F(EngineRegistryTest, TheSweeperFreesIdleEnginesOnItsOwn) {
  TRegistry registry(0ms, 10);
  registry.Rebuild(1, Builder(1), [](TFakeEngine&) {});
  registry.StartSweeper(1ms);
  for (int i = 0; i < 5000 && registry.Count() != 0; ++i) std::this_thread::sleep_for(1ms);
  registry.StopSweeper();
  EXPECT_EQ(registry.Count(), 0u);
  EXPECT_EQ(Alive, 0);
}

TEST_F(EngineRegistryTest, ParallelRebuildsAndUsesKeepEveryEngineAccountedFor) {
  TRegistry registry(1h, 3);
  std::atomic<bool> lost{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 12; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 random(static_cast<unsigned>(t));
      for (int i = 0; i < 300; ++i) {
        const int patient = static_cast<int>(random() % 8);
        if (random() % 3 == 0) {
          const int id = t * 1000 + i;
          // The engine a rebuild made is the one its action sees.
          registry.Rebuild(patient, Builder(id), [&](TFakeEngine& e) {
            if (e.Id != id) lost = true;
          });
        } else {
          registry.WithEngine(patient, [](TFakeEngine& e) { return e.Id; });
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(lost);
  // The last rebuilds may have found engines busy; one more with none busy meets the limit.
  registry.Rebuild(0, Builder(-1), [](TFakeEngine&) {});
  EXPECT_LE(registry.Count(), 3u);
  EXPECT_EQ(static_cast<std::size_t>(Alive.load()), registry.Count());
  registry.Clear();
  EXPECT_EQ(Alive, 0);
}

}  // namespace
}  // namespace Qvz::Moduls::Fragen
