#pragma once

// The computed year that the whole program shares. Setting a year computes
// it only when it differs from the one held, and then hands it to the almanac
// writer; a failing almanac is reported, never passed to the conversion.
// Safe to use from the report preview's worker thread as well.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "calendar/LunarYear.h"

namespace cal {

class LunarCalendar {
 public:
  using AlmanacSink = std::function<void(const LunarYearState&)>;
  using ErrorSink = std::function<void(const std::string&)>;

  explicit LunarCalendar(AlmanacSink almanac = {}, ErrorSink onAlmanacError = {});

  // The program's one calendar; its almanac goes to DefaultAlmanacFolder().
  static LunarCalendar& Process();

  std::shared_ptr<const LunarYearState> SetYear(int year);
  // The year last set; all zero before the first.
  std::shared_ptr<const LunarYearState> Current() const;

  void SetAlmanacSink(AlmanacSink almanac);
  // The last almanac failure, empty after a success.
  std::string LastAlmanacError() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const LunarYearState> current_;
  // LeapKey of the years seen: a year computed without a key gives the key
  // of the next for free.
  std::map<int, int> leapKeys_;
  AlmanacSink almanac_;
  ErrorSink onAlmanacError_;
  std::string lastAlmanacError_;
};

}  // namespace cal
