// Every day of 1901-2100 converted to its lunar date and back, against the
// published calendar kept in fixtures/published_lunar_months.txt.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "CalendarTestSupport.h"
#include "calendar/CalendarNames.h"
#include "calendar/JulianDay.h"
#include "calendar/TcnvLUN.h"

namespace cal {
namespace {

// Turns civil days into day numbers, so that the published months, the forward conversion and the
// loop over the years all meet on one integer key. The fixture is spread out to one lunar date per
// day number; each day is then converted to lunar, compared with that entry, and its lunar result
// handed to a second converter that must return the civil date. A separate table of dates pins
// both sides of new moons close to midnight.
struct LunarDay {
  int year = 0;
  int month = 0;
  int leap = 0;
  int day = 0;
  bool operator==(const LunarDay&) const = default;
};

// Midnight is a Julian day ending in .5, as Julian days begin at noon. Adding the half gives a
// whole number before the cast cuts the fraction: 2000-01-01 is 2451544.5 and becomes 2451545.
// JulianToDate needs the half taken off again.
long DayNumber(int year, int month, int day) {
  return static_cast<long>(DateToJulian(year, month, day) + 0.5L);
}

std::string DateText(long dayNumber) {
  CivilDate d = JulianToDate(dayNumber - 0.5L);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

std::map<long, LunarDay> ReadPublishedCalendar() {
  std::map<long, LunarDay> days;
  for (const test::PublishedMonth& m : test::ReadPublishedMonths()) {
    for (int i = 0; i < m.length; ++i) {
      // Adding i to the day number crosses civil month ends without special care: in the month
      // opened on 2000-02-05, i = 24 is 2000-02-29, lunar day 25. Where two months overlap, the
      // later one read replaces the day.
      days[DayNumber(m.first.year, m.first.month, m.first.day) + i] =
          LunarDay{m.lunarYear, m.month, m.leap, i + 1};
    }
  }
  return days;
}

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%.2d", n);
  return text;
}

TEST(PublishedCalendar, EveryDayOf1901To2100ToLunarAndBack) {
  const std::map<long, LunarDay> published = ReadPublishedCalendar();
  // The 200 years hold 200 * 365 + 49 leap days = 73049 days, so an empty or clearly shortened
  // fixture stops here.
  ASSERT_GT(published.size(), 73000u);

  // Two calendars, so that the forward conversions (by solar year) and the
  // backward ones (by lunar year) each compute every year once.
  LunarCalendar solarYears;
  LunarCalendar lunarYears;
  int differences = 0;
  int roundTripFailures = 0;
  for (int year = 1901; year <= 2100; ++year) {
    TcnvLUN forward(solarYears);
    forward.SetYear(std::to_string(year));
    // 1984 opens the sixty-year cycle with 甲子. Earlier years give negative remainders, -3 and -11
    // for 1901, which both name functions have to accept.
    const std::string thisYear = StemName((year - 1984) % 10) + BranchName((year - 1984) % 12);
    for (long day = DayNumber(year, 1, 1); day < DayNumber(year + 1, 1, 1); ++day) {
      CivilDate date = JulianToDate(day - 0.5L);
      forward.SetSolarMonth(Two(date.month));
      forward.SetSolarDay(Two(date.day));
      forward.SolarToLunar();
      // The converter tells the lunar year by name only, so another name than this year's means
      // the year before: 2000-02-04 is still 己卯, hence 1999. An empty month or day makes std::stoi
      // throw.
      LunarDay lunar{forward.LunarYearName() == thisYear ? year : year - 1,
                     std::stoi(forward.LunarMonth()), forward.LeapFlag(),
                     std::stoi(forward.LunarDay())};
      auto entry = published.find(day);
      ASSERT_NE(entry, published.end()) << DateText(day);
      // All differences are counted, but only the first nine are printed.
      if (!(entry->second == lunar) && ++differences < 10) {
        const LunarDay& want = entry->second;
        ADD_FAILURE() << DateText(day) << " is " << lunar.year << "/" << lunar.month
                      << (lunar.leap ? " leap" : "") << "/" << lunar.day << ", published "
                      << want.year << "/" << want.month << (want.leap ? " leap" : "") << "/"
                      << want.day;
      }

      TcnvLUN backward(lunarYears);
      // In the days before the new year this is the previous year, and SolarYear must still come
      // back as the year of the loop.
      backward.SetYear(std::to_string(lunar.year));
      backward.SetLunarMonth(forward.LunarMonth());
      // CanBeLeap answers for the month just set, so the flag comes after SetLunarMonth.
      if (backward.CanBeLeap()) backward.SetLeapFlag(forward.LeapFlag());
      backward.SetLunarDay(forward.LunarDay());
      backward.LunarToSolar();
      if (backward.SolarYear() != std::to_string(year) ||
          backward.SolarMonth() != Two(date.month) || backward.SolarDay() != Two(date.day)) {
        if (++roundTripFailures < 10) {
          ADD_FAILURE() << "round trip of " << DateText(day) << " gives " << backward.SolarYear()
                        << "-" << backward.SolarMonth() << "-" << backward.SolarDay();
        }
      }
    }
  }
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(roundTripFailures, 0);
}

// The calendars of 1913-1928 were reckoned at Beijing's mean time: a new moon
// a few minutes after midnight at UTC+8 opened its month the day before. The
// new moon of 1906-04-24 00:06 (UTC+8) came before that time was used: its
// month stays on the 24th, as published.
TEST(PublishedCalendar, NewMoonsJustAfterMidnightInTheYearsOfBeijingTime) {
  struct Case {
    const char* date;
    const char* yearName;
    const char* month;
    const char* day;
  };
  // Each pair is the last day of a month and the first of the next, so a new moon placed a day
  // early or late fails one of the two. The 1916 pair also changes the year name.
  const Case cases[] = {
      {"1914-11-16", "甲寅", "09", "29"}, {"1914-11-17", "甲寅", "10", "01"},
      {"1916-02-02", "乙卯", "12", "29"}, {"1916-02-03", "丙辰", "01", "01"},
      {"1920-11-09", "庚申", "09", "29"}, {"1920-11-10", "庚申", "10", "01"},
      {"1906-04-23", "丙午", "03", "30"}, {"1906-04-24", "丙午", "04", "01"},
  };
  LunarCalendar calendar;
  for (const Case& c : cases) {
    int y, m, d;
    ASSERT_EQ(std::sscanf(c.date, "%d-%d-%d", &y, &m, &d), 3);
    TcnvLUN converter(calendar);
    converter.SetYear(std::to_string(y));
    converter.SetSolarMonth(Two(m));
    converter.SetSolarDay(Two(d));
    converter.SolarToLunar();
    EXPECT_EQ(converter.LunarYearName() + " " + converter.LunarMonth() + "/" + converter.LunarDay(),
              std::string(c.yearName) + " " + c.month + "/" + c.day)
        << c.date;
  }
}

}  // namespace
}  // namespace cal
