#include "xbase/LockDeadline.h"

#include <pthread.h>
#include <unistd.h>

namespace xb {

namespace {

// A real-time number of our own, away from the low ones libraries take first.
int deadlineSignal() {
  return SIGRTMAX - 3;
}

void interruptOnly(int) {}

// Without SA_RESTART, so the blocked call returns EINTR. A host that put a
// handler of its own on the number keeps it, and we do not block.
bool handlerInstalled() {
  static const bool installed = [] {
    struct sigaction old {};
    if (sigaction(deadlineSignal(), nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) != 0 ||
        old.sa_handler != SIG_DFL)
      return false;
    struct sigaction mine {};
    mine.sa_handler = interruptOnly;
    sigemptyset(&mine.sa_mask);
    return sigaction(deadlineSignal(), &mine, nullptr) == 0;
  }();
  return installed;
}

timespec toTimespec(LockDeadline::Clock::duration d) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d);
  return timespec{static_cast<time_t>(seconds.count()),
                  static_cast<long>(std::chrono::nanoseconds(d - seconds).count())};
}

}  // namespace

LockDeadline::LockDeadline(Clock::time_point deadline) : deadline_(deadline) {
  if (!handlerInstalled()) return;
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = deadlineSignal();
  event._sigev_un._tid = gettid();
  // steady_clock is CLOCK_MONOTONIC.
  if (timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) return;
  sigset_t signal;
  sigemptyset(&signal);
  sigaddset(&signal, deadlineSignal());
  pthread_sigmask(SIG_UNBLOCK, &signal, &savedMask_);
  // It fires again every 2 ms after the deadline: a signal that came just
  // before the wait was entered again cannot leave it blocked.
  itimerspec when{};
  when.it_value = toTimespec(deadline.time_since_epoch());
  when.it_interval = toTimespec(std::chrono::milliseconds(2));
  if (timer_settime(timer_, TIMER_ABSTIME, &when, nullptr) != 0) {
    timer_delete(timer_);
    pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
    return;
  }
  armed_ = true;
}

LockDeadline::~LockDeadline() {
  if (!armed_) return;
  // A signal already sent is taken (by the empty handler) on the way back
  // from this call, before the thread's mask is put back.
  timer_delete(timer_);
  pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
}

}  // namespace xb
