/*
 * Turns a count of seconds or days into text. The assigned number is kept apart from the result,
 * so process() must run after each assignment before the getters show it.
 */
#include "hublib/Durations.h"

#include <cstdio>

#include "hublib/LocalText.h"

namespace hub {

namespace {

std::string twoDigits(long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld", v);
  return buf;
}

}  // namespace

void turTime00::process() {
  const long total = seconds_ > 0 ? static_cast<long>(seconds_) : 0;
  const std::string h = localText("時", "时"), m = localText("分"), s = localText("秒");
  text_.clear();
  // Once hours are shown minutes follow even when zero: 3600 gives 01時00分00秒.
  if (total >= 3600) text_ = twoDigits(total / 3600) + h;
  if (total >= 60) text_ += twoDigits(total % 3600 / 60) + m;
  text_ += twoDigits(total % 60) + s;
}

void turDays00::process() {
  const long total = days_ > 0 ? static_cast<long>(days_) : 0;
  years_ = static_cast<int>(total / 365);
  // Months come from the rest of the year, so 364 days give 0 years, 12 months and 4 days.
  months_ = static_cast<int>(total % 365 / 30);
  dayCount_ = static_cast<int>(total % 365 % 30);
  text_ = twoDigits(years_) + localText(" 年") + twoDigits(months_) + localText(" 月") +
          twoDigits(dayCount_) + localText(" 日");
}

}  // namespace hub
