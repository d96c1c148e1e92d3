#pragma once
// A thread that is about to wait (for the disk, say) marks the wait, so that the work it would
// otherwise do meanwhile can go to another thread: an event loop's thread has the loop's other
// connections to serve.
namespace Qvz {

class TWaitObserver {
 public:
  virtual void WaitBegins() = 0;
  virtual void WaitEnds() = 0;

 protected:
  ~TWaitObserver() = default;
};

// The observer of the calling thread's waits from now on; nullptr for none.
void ObserveWaits(TWaitObserver* observer);

// Marks a wait of the calling thread while it lives.
class TBlockingWait {
 public:
  TBlockingWait();
  ~TBlockingWait();
  TBlockingWait(const TBlockingWait&) = delete;
  TBlockingWait& operator=(const TBlockingWait&) = delete;

 private:
  TWaitObserver* FObserver;
};

}  // namespace Qvz
