#pragma once

// The lunar months around one Gregorian year, computed from the new moons and
// the solar terms, in the time the calendar reckons in (CalendarMeridian.h).

#include <array>

#include "calendar/AstroMath.h"

namespace cal {

inline constexpr int kMaxLunations = 20;
inline constexpr int kMaxMonths = 18;
inline constexpr int kSolarTerms = 34;  // 33 used

// Position 0 is the lunation in progress at the start of the Gregorian year.
struct LunarYearState {
  std::array<Real, kMaxLunations> NewMoonDay{};  // local midnight of each new moon
  std::array<Real, kMaxLunations> NewMoonLocal{};
  std::array<Real, kMaxLunations> FirstQuarterLocal{};
  std::array<Real, kMaxLunations> FullMoonLocal{};
  std::array<Real, kMaxLunations> LastQuarterLocal{};
  std::array<Real, kMaxLunations> NewMoonJDE{};
  std::array<Real, kMaxLunations> FirstQuarterJDE{};
  std::array<Real, kMaxLunations> FullMoonJDE{};
  std::array<Real, kMaxLunations> LastQuarterJDE{};
  // t = 0: 冬至 of the year before; 1..24: 小寒 .. 冬至; 25..32: 小寒 .. 穀雨 after.
  std::array<Real, kSolarTerms> SolarTermLocal{};
  std::array<Real, kSolarTerms> SolarTermJDEs{};
  int LastMonthIndex = 0;
  // 1..12, plus 100 for a leap month (105 follows month 5).
  std::array<int, kMaxMonths> MonthNumber{};
  std::array<int, kMaxMonths> MonthLength{};
  // Positions of month 1 and of the last month of the lunar year that begins
  // in this Gregorian year; -1 when the lunations hold no such year.
  int FirstMonthIndex = -1;
  int LastYearMonthIndex = -1;
  int LunarYearLength = 0;
  Real AphelionDay = 0;
  // Set with the year (SetUpLunarYear), not by ComputeLunarYear.
  int CalendarYear = 0;
  int LeapMonth = 0;  // of the lunar year that begins in CalendarYear
  int YearStem = 0;   // (year - 1984) remainder 10, negative before 1984
  int YearBranch = 0;
};

// Far from the present the theories of the Sun and the Moon and the guess of
// ΔT drift so far that the months lose their form: before about -3600 and
// after about 6900 a year may lack 夏至 in its fifth month, before -4712 the
// dates run below Julian day 0, and near 70000 the solar-term search never
// converges. The calendar keeps to years that hold their form with a wide
// margin.
inline constexpr int kFirstSupportedYear = -3000;
inline constexpr int kLastSupportedYear = 5000;
inline bool IsSupportedYear(int year) {
  return year >= kFirstSupportedYear && year <= kLastSupportedYear;
}

// Fills state for the year and returns the leap month of the lunar year that
// begins in it (0 when none). key is the leap month the year before returned:
// a leap eleventh or twelfth month carried over the turn of the year. A year
// outside the supported range leaves the state without months.
int ComputeLunarYear(int year, int key, LunarYearState& state);

// The leap month a year's computation returns without a key: the key of the
// year after.
int LeapKey(int year);
// The state of a chosen year computed with the key of the year before, with
// CalendarYear, LeapMonth and the year's stem and branch.
LunarYearState SetUpLunarYear(int year, int key);
LunarYearState SetUpLunarYear(int year);

}  // namespace cal
