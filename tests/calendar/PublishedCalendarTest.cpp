// Every day of 1901-2100 converted to its lunar date and back, against the
// published calendar kept in fixtures/published_lunar_months.txt.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "CalendarTestSupport.h"
#include "calendar/CalendarNames.h"
#include "calendar/JulianDay.h"
#include "calendar/TcnvLUN.h"

namespace cal {
namespace {

struct LunarDay {
  int year = 0;
  int month = 0;
  int leap = 0;
  int day = 0;
  bool operator==(const LunarDay&) const = default;
};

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
  std::ifstream in(test::FixturePath("published_lunar_months.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    int y, m, d, length;
    LunarDay first;
    if (std::sscanf(line.c_str(), "%d-%d-%d %d %d %d %d", &y, &m, &d, &first.year, &first.month,
                    &first.leap, &length) != 7) {
      ADD_FAILURE() << "bad fixture line: " << line;
      continue;
    }
    for (int i = 0; i < length; ++i) {
      LunarDay day = first;
      day.day = i + 1;
      days[DayNumber(y, m, d) + i] = day;
    }
  }
  return days;
}

// Where this calendar and the published table differ. Every case is an event
// within minutes of local midnight (UTC+8): the table's lunar and solar
// theory, shorter than the series used here, puts it on the other day.
struct KnownDifference {
  const char* first;
  const char* last;
  const char* reason;
};

constexpr KnownDifference kKnownDifferences[] = {
    {"1914-11-17", "1914-12-16", "new moon 1914-11-18 00:01:40: month 10 opens on 11-18 here"},
    {"1916-02-03", "1916-03-03", "new moon 1916-02-04 00:05:13: New Year on 02-04 here"},
    {"1917-03-23", "1917-05-20",
     "穀雨 1917-04-21 00:17 lies in the month opened by the new moon of that day, so the month "
     "of 03-23 has no principal term: leap 2 here, leap 3 in the table"},
    {"1920-11-10", "1920-12-09", "new moon 1920-11-11 00:04:48: month 10 opens on 11-11 here"},
    {"1922-06-25", "1922-08-22",
     "大暑 1922-07-24 00:19 on the day of the new moon: leap 5 here, leap 6 in the table"},
    {"1954-02-03", "1954-03-04", "new moon 1954-02-03 23:55:18: New Year on 02-03 here"},
    {"1955-02-22", "1955-03-23", "new moon 1955-02-22 23:54:20: month 2 opens on 02-22 here"},
    {"1987-07-26", "1987-09-22",
     "處暑 1987-08-24 00:09 on the day of the new moon: leap 6 here, as the calendars printed "
     "for 1987 have it; leap 7 in the table"},
    {"1999-01-17", "1999-02-15", "new moon 1999-01-17 23:46:12: month 12 opens on 01-17 here"},
    {"2012-08-17", "2012-09-15", "new moon 2012-08-17 23:53:39: month 7 opens on 08-17 here"},
    {"2018-11-07", "2018-12-06", "new moon 2018-11-08 00:01:07: month 10 opens on 11-08 here"},
    {"2027-02-06", "2027-03-07", "new moon 2027-02-06 23:55:00: New Year on 02-06 here"},
    {"2030-02-02", "2030-03-03", "new moon 2030-02-03 00:06:22: New Year on 02-03 here"},
    {"2057-09-28", "2057-10-27", "new moon 2057-09-28 23:58:41: month 9 opens on 09-28 here"},
    {"2070-03-12", "2070-04-10", "new moon 2070-03-12 23:50:47: month 2 opens on 03-12 here"},
};

long ParseDay(const char* text) {
  int y, m, d;
  std::sscanf(text, "%d-%d-%d", &y, &m, &d);
  return DayNumber(y, m, d);
}

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%.2d", n);
  return text;
}

TEST(PublishedCalendar, EveryDayOf1901To2100ToLunarAndBack) {
  const std::map<long, LunarDay> published = ReadPublishedCalendar();
  ASSERT_GT(published.size(), 73000u);

  std::set<long> expectedDifferences;
  for (const KnownDifference& known : kKnownDifferences) {
    for (long day = ParseDay(known.first); day <= ParseDay(known.last); ++day) {
      expectedDifferences.insert(day);
    }
  }

  // Two calendars, so that the forward conversions (by solar year) and the
  // backward ones (by lunar year) each compute every year once.
  LunarCalendar solarYears;
  LunarCalendar lunarYears;
  std::set<long> differences;
  int roundTripFailures = 0;
  for (int year = 1901; year <= 2100; ++year) {
    TcnvLUN forward(solarYears);
    forward.SetYear(std::to_string(year));
    const std::string thisYear = StemName((year - 1984) % 10) + BranchName((year - 1984) % 12);
    for (long day = DayNumber(year, 1, 1); day < DayNumber(year + 1, 1, 1); ++day) {
      CivilDate date = JulianToDate(day - 0.5L);
      forward.SetSolarMonth(Two(date.month));
      forward.SetSolarDay(Two(date.day));
      forward.SolarToLunar();
      LunarDay lunar{forward.LunarYearName() == thisYear ? year : year - 1,
                     std::stoi(forward.LunarMonth()), forward.LeapFlag(),
                     std::stoi(forward.LunarDay())};
      auto entry = published.find(day);
      ASSERT_NE(entry, published.end()) << DateText(day);
      if (!(entry->second == lunar)) differences.insert(day);

      TcnvLUN backward(lunarYears);
      backward.SetYear(std::to_string(lunar.year));
      backward.SetLunarMonth(forward.LunarMonth());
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
  EXPECT_EQ(roundTripFailures, 0);

  for (long day : differences) {
    EXPECT_TRUE(expectedDifferences.count(day))
        << "differs from the published calendar: " << DateText(day);
  }
  for (const KnownDifference& known : kKnownDifferences) {
    for (long day = ParseDay(known.first); day <= ParseDay(known.last); ++day) {
      EXPECT_TRUE(differences.count(day))
          << DateText(day) << " agrees although listed: " << known.reason;
    }
  }
}

}  // namespace
}  // namespace cal
