/*
 * Holds the single settings object that the library consults, with defaults taken from the system
 * clock. Callers get a reference to it, so a change made by the host is seen by later calls.
 */
#include "hublib/Environment.h"

#include <chrono>

#include "xbase/Date.h"

namespace hub {

namespace {

std::int32_t systemToday() {
  // No time zone is applied, so the day changes at midnight UTC.
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day ymd{days};
  return xb::date::julianFromYmd(static_cast<int>(ymd.year()),
                                 static_cast<int>(static_cast<unsigned>(ymd.month())),
                                 static_cast<int>(static_cast<unsigned>(ymd.day())));
}

std::uint64_t systemNow() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace

Environment& environment() {
  static Environment env{xb::CodePageId::Cp950, {}, systemToday, systemNow};
  return env;
}

}  // namespace hub
