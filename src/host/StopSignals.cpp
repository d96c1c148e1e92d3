/*
 * Turns the stop signals into a wake-up of the thread in Wait, with a time limit on what follows.
 * A detached thread takes the signals one after the other; FMutex guards FStarted and FSignal,
 * which it shares with Started and Wait.
 */
#include "host/StopSignals.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

namespace Qvz::Host {
namespace {

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

TStopSignals::TStopSignals(std::chrono::seconds deadline) : FDeadline(deadline) {
  const sigset_t set = StopSet();
  // Threads inherit the mask of their creator, so this object must exist before any other thread
  // starts.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  std::thread([this] { Take(); }).detach();
}

void TStopSignals::Take() {
  const sigset_t set = StopSet();
  int sig = 0;
  if (sigwait(&set, &sig) != 0) return;
  {
    std::lock_guard lock(FMutex);
    if (!FStarted) std::_Exit(0);
    FSignal = sig;
  }
  FSignalled.notify_all();
  const timespec wait{static_cast<time_t>(FDeadline.count()), 0};
  // A negative result is the deadline running out; a second signal returns its number and skips
  // the message.
  if (sigtimedwait(&set, nullptr, &wait) < 0)
    std::cerr << "zarnip-app-server: stopped after " << FDeadline.count()
              << " s without waiting for the requests still running" << std::endl;
  std::_Exit(1);
}

void TStopSignals::Started() {
  std::lock_guard lock(FMutex);
  FStarted = true;
}

int TStopSignals::Wait() {
  std::unique_lock lock(FMutex);
  // The predicate also covers a signal that came before Wait was called.
  FSignalled.wait(lock, [this] { return FSignal != 0; });
  return FSignal;
}

}  // namespace Qvz::Host
