#pragma once
// How long a lock is waited for, and the loop that waits.
#include <chrono>
#include <functional>
#include <thread>

#include "dataset/DatabaseError.h"

namespace data {

// Every engine lock is one try, repeated here at most `attempts` times
// `delayMs` apart while `cancelled` says no. A wait that runs out or is
// cancelled raises the engine's lock error.
struct LockWait {
  int attempts = 50;
  int delayMs = 100;
  std::function<bool()> cancelled;
  std::function<void(int ms)> sleep;  // injected; a plain sleep when empty
  std::function<void()> waiting;      // once, when the first try was refused
};

// Runs tryOnce until it succeeds or raises anything but a refused lock
// (refused tells them apart), or the wait runs out; the last error passes on.
template <class F, class Refused>
auto RetryWhileLocked(const LockWait& wait, Refused&& refused, F&& tryOnce) {
  for (int attempt = 1;; ++attempt) {
    try {
      return tryOnce();
    } catch (const ds::DatabaseError& e) {
      if (!refused(e) || attempt >= wait.attempts || (wait.cancelled && wait.cancelled())) throw;
    }
    if (attempt == 1 && wait.waiting) wait.waiting();
    if (wait.sleep)
      wait.sleep(wait.delayMs);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(wait.delayMs));
  }
}

}  // namespace data
