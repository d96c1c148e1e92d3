#pragma once
// The questionnaire engines of the patients: at most one per patient, used by one request at a
// time, other patients in parallel. A rebuild makes the new engine beside the old one and
// replaces it only when the build succeeded. Engines idle for longer than the idle limit are
// freed, and beyond the engine limit the least recently used idle one goes first.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Qvz::Moduls::Fragen {

template <class TEngine>
class TEngineRegistry {
 public:
  using TClock = std::chrono::steady_clock;
  template <class F>
  using Result = std::invoke_result_t<F&, TEngine&>;
  // A void action answers true, so that "no engine" stays distinguishable.
  template <class F>
  using NonVoid = std::conditional_t<std::is_void_v<Result<F>>, bool, Result<F>>;
  using TNow = std::function<TClock::time_point()>;

  TEngineRegistry(TClock::duration AIdleLimit, std::size_t AMaxEngines, TNow ANow = TClock::now)
      : FIdleLimit(AIdleLimit), FMaxEngines(AMaxEngines), FNow(std::move(ANow)) {}

  TEngineRegistry(const TEngineRegistry&) = delete;
  TEngineRegistry& operator=(const TEngineRegistry&) = delete;

  ~TEngineRegistry() {
    StopSweeper();
    Clear();
  }

  // Runs AAction(engine) on the patient's engine, alone on it. Empty when the patient has no
  // engine (none was built, the build failed or the engine was freed).
  template <class F>
  auto WithEngine(int APatientID, F&& AAction) -> std::optional<NonVoid<F>> {
    const std::shared_ptr<TSlot> slot = Find(APatientID);
    if (!slot) return std::nullopt;
    std::unique_lock use(slot->Use);
    if (!slot->Engine) return std::nullopt;
    slot->LastUsed = FNow();
    return Invoke(AAction, *slot->Engine);
  }

  // Builds a new engine for the patient with ABuild() while the patient's other requests wait,
  // installs it when the build succeeded (an error leaves the previous engine in place) and
  // then runs AAction(engine) on it before the next request of the patient gets its turn.
  template <class B, class F>
  auto Rebuild(int APatientID, B&& ABuild, F&& AAction) -> NonVoid<F> {
    std::vector<std::unique_ptr<TEngine>> freed;
    std::shared_ptr<TSlot> slot;
    std::unique_lock<std::mutex> use;
    // A slot freed for the limit while this request waited for it is no longer the
    // patient's: take the patient's current one.
    for (;;) {
      slot = FindOrAdd(APatientID);
      use = std::unique_lock(slot->Use);
      if (IsCurrent(APatientID, slot)) break;
      use.unlock();
    }
    std::unique_ptr<TEngine> fresh;
    try {
      fresh = ABuild();
    } catch (...) {
      use.unlock();
      ForgetIfEmpty(APatientID, slot);
      throw;
    }
    freed.push_back(std::exchange(slot->Engine, std::move(fresh)));
    slot->LastUsed = FNow();
    auto result = Invoke(AAction, *slot->Engine);
    use.unlock();
    TrimToLimit(freed);
    return result;
  }

  // Frees the engines idle for longer than the idle limit; answers how many.
  std::size_t FreeIdle() {
    std::vector<std::unique_ptr<TEngine>> freed;
    {
      std::lock_guard lock(FLock);
      const TClock::time_point now = FNow();
      for (auto it = FSlots.begin(); it != FSlots.end();) {
        TSlot& slot = *it->second;
        std::unique_lock use(slot.Use, std::try_to_lock);
        if (use.owns_lock() && slot.Engine && now - slot.LastUsed >= FIdleLimit) {
          freed.push_back(std::move(slot.Engine));
          use.unlock();
          it = FSlots.erase(it);
        } else {
          ++it;
        }
      }
    }
    return freed.size();
  }

  // The number of patients with an engine or a build under way.
  std::size_t Count() const {
    std::lock_guard lock(FLock);
    return FSlots.size();
  }

  // Frees every engine that no request is using.
  void Clear() {
    std::vector<std::unique_ptr<TEngine>> freed;
    std::lock_guard lock(FLock);
    for (auto it = FSlots.begin(); it != FSlots.end();) {
      std::unique_lock use(it->second->Use, std::try_to_lock);
      if (use.owns_lock()) {
        freed.push_back(std::move(it->second->Engine));
        use.unlock();
        it = FSlots.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Frees idle engines every AInterval on a thread of its own until the registry goes.
  void StartSweeper(TClock::duration AInterval) {
    std::lock_guard lock(FSweepLock);
    if (FSweeper.joinable()) return;
    FSweeping = true;
    FSweeper = std::thread([this, AInterval] {
      std::unique_lock wait(FSweepLock);
      while (FSweeping) {
        if (FSweepWake.wait_for(wait, AInterval, [this] { return !FSweeping; })) break;
        wait.unlock();
        FreeIdle();
        wait.lock();
      }
    });
  }

  void StopSweeper() {
    {
      std::lock_guard lock(FSweepLock);
      FSweeping = false;
    }
    FSweepWake.notify_all();
    if (FSweeper.joinable()) FSweeper.join();
  }

 private:
  struct TSlot {
    std::mutex Use;
    std::unique_ptr<TEngine> Engine;
    TClock::time_point LastUsed{};
  };

  template <class F>
  static NonVoid<F> Invoke(F& AAction, TEngine& AEngine) {
    if constexpr (std::is_void_v<Result<F>>) {
      AAction(AEngine);
      return true;
    } else {
      return AAction(AEngine);
    }
  }

  std::shared_ptr<TSlot> Find(int APatientID) const {
    std::lock_guard lock(FLock);
    const auto it = FSlots.find(APatientID);
    return it == FSlots.end() ? nullptr : it->second;
  }

  std::shared_ptr<TSlot> FindOrAdd(int APatientID) {
    std::lock_guard lock(FLock);
    std::shared_ptr<TSlot>& slot = FSlots[APatientID];
    if (!slot) slot = std::make_shared<TSlot>();
    return slot;
  }

  bool IsCurrent(int APatientID, const std::shared_ptr<TSlot>& ASlot) const {
    std::lock_guard lock(FLock);
    const auto it = FSlots.find(APatientID);
    return it != FSlots.end() && it->second == ASlot;
  }

  // A failed first build leaves no empty slot behind.
  void ForgetIfEmpty(int APatientID, const std::shared_ptr<TSlot>& ASlot) {
    std::lock_guard lock(FLock);
    const auto it = FSlots.find(APatientID);
    if (it == FSlots.end() || it->second != ASlot) return;
    std::unique_lock use(ASlot->Use, std::try_to_lock);
    if (use.owns_lock() && !ASlot->Engine) FSlots.erase(it);
  }

  // Beyond the limit, frees the least recently used engines that no request is using.
  void TrimToLimit(std::vector<std::unique_ptr<TEngine>>& AFreed) {
    std::lock_guard lock(FLock);
    while (FSlots.size() > FMaxEngines) {
      auto oldest = FSlots.end();
      std::unique_lock<std::mutex> oldestUse;
      for (auto it = FSlots.begin(); it != FSlots.end(); ++it) {
        std::unique_lock use(it->second->Use, std::try_to_lock);
        if (!use.owns_lock() || !it->second->Engine) continue;
        if (oldest == FSlots.end() || it->second->LastUsed < oldest->second->LastUsed) {
          oldest = it;
          oldestUse = std::move(use);
        }
      }
      if (oldest == FSlots.end()) return;  // all busy: the next rebuild trims again
      AFreed.push_back(std::move(oldest->second->Engine));
      oldestUse.unlock();
      FSlots.erase(oldest);
    }
  }

  const TClock::duration FIdleLimit;
  const std::size_t FMaxEngines;
  const TNow FNow;
  mutable std::mutex FLock;
  std::unordered_map<int, std::shared_ptr<TSlot>> FSlots;

  std::mutex FSweepLock;
  std::condition_variable FSweepWake;
  bool FSweeping = false;
  std::thread FSweeper;
};

}  // namespace Qvz::Moduls::Fragen
