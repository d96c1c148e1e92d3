/*
 * Tells the calling thread's observer when a wait begins and ends; each guard keeps the observer
 * it started with.
 */
#include "base/BlockingWait.h"

namespace Qvz {
namespace {
thread_local TWaitObserver* tObserver = nullptr;
}

void ObserveWaits(TWaitObserver* observer) { tObserver = observer; }

TBlockingWait::TBlockingWait() : FObserver(tObserver) {
  if (FObserver) FObserver->WaitBegins();
}

TBlockingWait::~TBlockingWait() {
  if (FObserver) FObserver->WaitEnds();
}

}  // namespace Qvz
