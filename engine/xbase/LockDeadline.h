#pragma once
#include <signal.h>
#include <time.h>

#include <chrono>

namespace xb {

// Ends a blocking lock wait of the calling thread at a deadline: a timer of
// this thread's own sends it a signal whose handler does nothing, so the
// blocked call returns EINTR. The signal goes to this thread only, is
// unblocked in it only while armed, and its handler is installed once;
// no other thread or call of the host program sees it.
class LockDeadline {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LockDeadline(Clock::time_point deadline);
  ~LockDeadline();
  LockDeadline(const LockDeadline&) = delete;
  LockDeadline& operator=(const LockDeadline&) = delete;

  // False when no timer could be set (or the signal is the host's): the
  // caller must not block then.
  bool armed() const { return armed_; }
  bool passed() const { return Clock::now() >= deadline_; }

 private:
  Clock::time_point deadline_;
  timer_t timer_{};
  sigset_t savedMask_{};
  bool armed_ = false;
};

}  // namespace xb
