#pragma once
#include <chrono>
#include <string>

#include "launcher/tables/Progress.h"

namespace launcher {

// What the user sees of a network wait that has no transfer window: the
// launcher shows its status window after two seconds and takes 取消 from it;
// tests answer from a script.
class WaitWatch {
 public:
  virtual ~WaitWatch() = default;
  // The title line of the window, for the waits that follow.
  virtual void setTitle(const std::string& utf8) { (void)utf8; }
  // Between the slices of one wait (about every 50 ms), with the time waited
  // and the text to show: true when the user cancelled.
  virtual bool poll(std::chrono::milliseconds waited, const std::string& utf8) = 0;
  // The wait gave up: the text says so for a moment.
  virtual void timedOut(const std::string& utf8) { (void)utf8; }
  // The wait is over, however it ended.
  virtual void done() {}
};

// One wait of a network operation, ticked between its slices. The user's
// cancel comes from the transfer's progress window when one is open, else
// from the watch; the time-out counts from the start of the wait.
class NetWaiter {
 public:
  enum class Step { Go, Cancelled, TimedOut };

  static constexpr std::chrono::milliseconds kSlice{50};
  static constexpr std::chrono::seconds kShowAfter{2};

  // kind 0: no operation number after the texts.
  NetWaiter(WaitWatch* watch, Progress* progress, std::chrono::milliseconds timeout, int kind = 0);
  ~NetWaiter();
  NetWaiter(const NetWaiter&) = delete;
  NetWaiter& operator=(const NetWaiter&) = delete;

  Step tick();

 private:
  std::string text(const char* big5Text, const char* gbkText) const;

  WaitWatch* watch_;
  Progress* progress_;
  std::chrono::milliseconds timeout_;
  int kind_;
  std::chrono::steady_clock::time_point start_;
  bool shown_ = false;
};

}  // namespace launcher
