// The lunar months of a year: numbering, leap months, the key carried over
// the turn of the year, and the lengths of the lunar years.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "CalendarTestSupport.h"
#include "calendar/JulianDay.h"
#include "calendar/LunarCalendar.h"
#include "calendar/LunarYear.h"

namespace cal {
namespace {

std::vector<int> MonthNumbers(const LunarYearState& s) {
  return std::vector<int>(s.MonthNumber.begin(), s.MonthNumber.begin() + s.LastMonthIndex + 1);
}

CivilDate FirstDayOf(const LunarYearState& s, int position) {
  return JulianToDate(s.NewMoonDay[position]);
}

// The position whose month holds the day of solar term t.
int MonthHoldingTerm(const LunarYearState& s, int t) {
  Real day = LocalMidnight(s.SolarTermLocal[t]);
  for (int p = 0; p <= s.LastMonthIndex; ++p) {
    if (s.NewMoonDay[p] <= day && day < s.NewMoonDay[p + 1]) return p;
  }
  return -1;
}

TEST(LunarYear, ReferenceYears) {
  struct Case {
    int year;
    int leapMonth;
    int length;
    CivilDate newYear;
  };
  for (const Case& c : {Case{2020, 4, 384, {2020, 1, 25}}, Case{2021, 0, 354, {2021, 2, 12}},
                        Case{2022, 0, 355, {2022, 2, 1}}, Case{2023, 2, 384, {2023, 1, 22}},
                        Case{2025, 6, 384, {2025, 1, 29}}}) {
    LunarYearState s = SetUpLunarYear(c.year);
    EXPECT_EQ(s.LeapMonth, c.leapMonth) << c.year;
    EXPECT_EQ(s.LunarYearLength, c.length) << c.year;
    ASSERT_GE(s.FirstMonthIndex, 0) << c.year;
    EXPECT_EQ(FirstDayOf(s, s.FirstMonthIndex), c.newYear) << c.year;
  }
  LunarYearState y2020 = SetUpLunarYear(2020);
  std::vector<int> expected{12, 1, 2, 3, 4, 104, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2};
  EXPECT_EQ(MonthNumbers(y2020), expected);
  // 2022's last position is the second month of 2023, after which the leap
  // month of 2023 follows: it is marked, yet 2022 has no leap month.
  LunarYearState y2022 = SetUpLunarYear(2022);
  EXPECT_EQ(y2022.MonthNumber[y2022.LastMonthIndex], 102);
}

// The equinoxes and solstices of 2020 as published to the minute in UTC+8;
// the almanac prints these local times.
TEST(LunarYear, EquinoxesAndSolsticesOf2020WithinAMinuteOfThePublishedTimes) {
  struct Case {
    int term;
    int month, day, hour, minute;
  };
  const LunarYearState year = SetUpLunarYear(2020);
  for (const Case& c : {Case{6, 3, 20, 11, 50}, Case{12, 6, 21, 5, 44}, Case{18, 9, 22, 21, 31},
                        Case{24, 12, 21, 18, 2}}) {
    Real published = DateToJulian(2020, c.month, c.day) + (c.hour + c.minute / 60.0L) / 24;
    EXPECT_LE(std::fabs(year.SolarTermLocal[c.term] - published) * 1440, 1) << c.term;
  }
}

TEST(LunarYear, EverySolarTermOf1901To2100WithinAMinuteOfAnIndependentTable) {
  const std::map<int, Real> reference = test::ReadIndependentSolarTerms();
  ASSERT_EQ(reference.size(), 201u * 24);
  LunarCalendar calendar;  // no almanac
  int failures = 0;
  for (int year = 1901; year <= 2100; ++year) {
    const LunarYearState& s = *calendar.SetYear(year);
    for (int t = 1; t <= 24; ++t) {
      const Real expected = test::InCalendarTime(reference.at(year * 100 + t));
      const Real seconds = (s.SolarTermLocal[t] - expected) * 86400;
      if (std::fabs(seconds) > 60 && ++failures < 10) {
        ADD_FAILURE() << "term " << t << " of " << year << " off by "
                      << static_cast<double>(seconds) << " s";
      }
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST(LunarYear, LeapMonthOf2033IsTheEleventh) {
  // The leap month is the first month without a principal term in a span of
  // thirteen months between two months that hold 冬至. In 2033 the month
  // after the seventh has no principal term too, but its span has twelve
  // months; taking it would leave 冬至 2033 in the tenth month.
  LunarYearState s = SetUpLunarYear(2033);
  EXPECT_EQ(s.LeapMonth, 11);
  int leap = MonthHoldingTerm(s, 24) + 1;
  EXPECT_EQ(s.MonthNumber[leap], 111);
  EXPECT_EQ(FirstDayOf(s, leap), (CivilDate{2033, 12, 22}));
  std::vector<int> turn(s.MonthNumber.begin() + leap - 2, s.MonthNumber.begin() + leap + 3);
  EXPECT_EQ(turn, (std::vector<int>{10, 11, 111, 12, 1}));
}

TEST(LunarYear, KeyCarriesALeapEleventhMonthIntoTheNextYear) {
  LunarYearState without;
  EXPECT_EQ(ComputeLunarYear(2033, 0, without), 11);
  LunarYearState with;
  EXPECT_EQ(ComputeLunarYear(2034, 11, with), 0);
  EXPECT_EQ(with.MonthNumber[0], 111);
  EXPECT_EQ(with.MonthNumber[1], 12);
  EXPECT_EQ(with.MonthNumber[2], 1);
  // The year's own winter-solstice span finds the same month without the key.
  LunarYearState own;
  EXPECT_EQ(ComputeLunarYear(2034, 0, own), 0);
  EXPECT_EQ(MonthNumbers(own), MonthNumbers(with));
}

TEST(LunarYear, PrincipalTermOnTheDayOfANewMoonLiesInTheMonthItOpens) {
  // In each case the term falls minutes after midnight on the day of a new
  // moon, so the month before it holds no principal term and is leap.
  struct Case {
    int year, leapMonth, term;
    CivilDate newMoon;
  };
  for (const Case& c : {Case{1917, 2, 8, {1917, 4, 21}}, Case{1922, 5, 14, {1922, 7, 24}},
                        Case{1987, 6, 16, {1987, 8, 24}}}) {
    LunarYearState s = SetUpLunarYear(c.year);
    EXPECT_EQ(s.LeapMonth, c.leapMonth) << c.year;
    int p = MonthHoldingTerm(s, c.term);
    EXPECT_EQ(FirstDayOf(s, p), c.newMoon) << c.year;
    EXPECT_EQ(s.MonthNumber[p - 1], 100 + c.leapMonth) << c.year;
  }
}

void ExpectWellFormed(const LunarYearState& s, int year) {
  SCOPED_TRACE(year);
  EXPECT_EQ(s.CalendarYear, year);
  if (s.LeapMonth == 0) {
    EXPECT_GE(s.LunarYearLength, 353);
    EXPECT_LE(s.LunarYearLength, 355);
  } else {
    EXPECT_GE(s.LunarYearLength, 383);
    EXPECT_LE(s.LunarYearLength, 385);
  }
  // 夏至 lies in the fifth month and 冬至 in the eleventh.
  const int summer = MonthHoldingTerm(s, 12);
  const int winter = MonthHoldingTerm(s, 24);
  ASSERT_GE(summer, 0);
  ASSERT_GE(winter, 0);
  EXPECT_EQ(s.MonthNumber[summer], 5);
  EXPECT_EQ(s.MonthNumber[winter] % 100, 11);
  int leaps = 0;
  for (int p = 0; p <= s.LastMonthIndex; ++p) {
    EXPECT_TRUE(s.MonthLength[p] == 29 || s.MonthLength[p] == 30);
    if (s.MonthNumber[p] > 100) ++leaps;
  }
  EXPECT_LE(leaps, 1);
  // Every first day is a date that converts back to the same day.
  for (int p = 0; p <= s.LastMonthIndex + 1; ++p) {
    CivilDate first = JulianToDate(s.NewMoonDay[p]);
    EXPECT_EQ(DateToJulian(first.year, first.month, first.day), s.NewMoonDay[p]);
  }
  EXPECT_EQ(s.YearStem, (year - 1984) % 10);
  EXPECT_EQ(s.YearBranch, (year - 1984) % 12);
}

TEST(LunarYear, EveryYearOf1901To2100IsWellFormed) {
  LunarCalendar calendar;  // no almanac
  for (int year = 1901; year <= 2100; ++year) ExpectWellFormed(*calendar.SetYear(year), year);
}

// The range holds its form with a margin: a sample of it, ends included.
TEST(LunarYear, YearsAcrossTheSupportedRangeAreWellFormed) {
  for (int year = kFirstSupportedYear; year <= kLastSupportedYear; year += 29) {
    ExpectWellFormed(SetUpLunarYear(year), year);
  }
  ExpectWellFormed(SetUpLunarYear(kLastSupportedYear), kLastSupportedYear);
  // Outside it a year has no months.
  for (int year : {kFirstSupportedYear - 1, kLastSupportedYear + 1, 70000, -4800}) {
    LunarYearState s = SetUpLunarYear(year);
    EXPECT_EQ(s.FirstMonthIndex, -1) << year;
    EXPECT_EQ(s.LastMonthIndex, 0) << year;
  }
}

}  // namespace
}  // namespace cal
