/*
 * Holds one computed lunar year behind a mutex and hands out shared pointers to constant states,
 * so a caller's year stays valid after another is set. SetYear finds the leap key of the year
 * before, computes and stores the state, and only then runs the almanac sink.
 */
#include "calendar/LunarCalendar.h"

#include <exception>
#include <iostream>

#include "calendar/AlmanacWriter.h"

namespace cal {

namespace {
const std::shared_ptr<const LunarYearState>& EmptyYear() {
  static const std::shared_ptr<const LunarYearState> empty = std::make_shared<LunarYearState>();
  return empty;
}
}  // namespace

LunarCalendar::LunarCalendar(AlmanacSink almanac, ErrorSink onAlmanacError)
    : current_(EmptyYear()),
      almanac_(std::move(almanac)),
      onAlmanacError_(std::move(onAlmanacError)) {}

LunarCalendar& LunarCalendar::Process() {
  static LunarCalendar calendar(
      [folder = DefaultAlmanacFolder()](const LunarYearState& year) { WriteAlmanac(year, folder); },
      [](const std::string& message) { std::cerr << message << '\n'; });
  return calendar;
}

std::shared_ptr<const LunarYearState> LunarCalendar::SetYear(int year) {
  std::lock_guard lock(mutex_);
  // The pointer test matters because the empty state has CalendarYear 0 and would pass for a
  // computed year 0.
  if (current_ != EmptyYear() && current_->CalendarYear == year) return current_;
  auto known = leapKeys_.find(year - 1);
  int key = known != leapKeys_.end() ? known->second : LeapKey(year - 1);
  leapKeys_[year - 1] = key;
  current_ = std::make_shared<const LunarYearState>(SetUpLunarYear(year, key));
  // With key 0 this was the same computation that LeapKey(year) makes, so setting the next year
  // can skip it.
  if (key == 0) leapKeys_[year] = current_->LeapMonth;
  // A year outside the range has no months: every conversion in it fails as
  // for a date that does not exist, and there is no almanac to print.
  if (almanac_ && IsSupportedYear(year)) {
    try {
      // Both sinks run with the mutex held, so they must not call back into this calendar: the
      // mutex is not recursive.
      almanac_(*current_);
      lastAlmanacError_.clear();
    } catch (const std::exception& error) {
      lastAlmanacError_ = error.what();
      if (onAlmanacError_) onAlmanacError_(lastAlmanacError_);
    }
  }
  return current_;
}

std::shared_ptr<const LunarYearState> LunarCalendar::Current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

void LunarCalendar::SetAlmanacSink(AlmanacSink almanac) {
  std::lock_guard lock(mutex_);
  almanac_ = std::move(almanac);
}

std::string LunarCalendar::LastAlmanacError() const {
  std::lock_guard lock(mutex_);
  return lastAlmanacError_;
}

}  // namespace cal
