/*
 * Tells a waiting loop after each slice whether to go on, stop for the user or give up. The time
 * runs from the constructor on the steady clock, so setting the system time does not alter the
 * wait. A progress window takes precedence over the watch for both the texts and the cancel; with
 * neither, only the time-out can end the wait.
 */
#include "launcher/shell/net/NetWait.h"

#include "hublib/Environment.h"

namespace launcher {

NetWaiter::NetWaiter(WaitWatch* watch, Progress* progress, std::chrono::milliseconds timeout,
                     int kind)
    : watch_(watch),
      progress_(progress),
      timeout_(timeout),
      kind_(kind),
      start_(std::chrono::steady_clock::now()) {}

NetWaiter::~NetWaiter() {
  // With a progress window the watch was not used for this wait and is not told of its end.
  if (watch_ && !progress_) watch_->done();
}

std::string NetWaiter::text(const char* big5Text, const char* gbkText) const {
  std::string t = hub::gbkMode() ? gbkText : big5Text;
  // Kind 3 puts "3" right behind the text, kind 0 nothing.
  if (kind_ != 0) t += std::to_string(kind_);
  return t;
}

NetWaiter::Step NetWaiter::tick() {
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start_);
  const std::string waiting = text("等待主機回應中....", "等待主机回应中....");
  bool cancelled = false;
  if (progress_) {
    if (!shown_ && waited >= kShowAfter) {
      shown_ = true;
      progress_->setText(waiting);
    }
    cancelled = progress_->takeCancel() != 0;
  } else if (watch_) {
    cancelled = watch_->poll(waited, waiting);
  }
  // Tested before the time-out, so a cancel in the last slice still counts as one.
  if (cancelled) return Step::Cancelled;
  if (waited < timeout_) return Step::Go;
  const std::string late = text("回應逾時﹐作業中止.....", "回应逾时，作业中止.....");
  if (progress_)
    progress_->setText(late);
  else if (watch_)
    watch_->timedOut(late);
  return Step::TimedOut;
}

}  // namespace launcher
