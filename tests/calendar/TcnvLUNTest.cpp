// The converter as the windows use it: set the year, then convert solar to
// lunar or lunar to solar, and read the texts.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "calendar/TcnvLUN.h"

namespace cal {
namespace {

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%.2d", n);
  return text;
}

struct SolarCase {
  int year, month, day;
  std::string yearName, lunarMonth, lunarDay;
  int leap;
  std::string zodiacCode;
};

void ConvertSolar(TcnvLUN& converter, int year, int month, int day) {
  converter.SetYear(std::to_string(year));
  converter.SetSolarMonth(Two(month));
  converter.SetSolarDay(Two(day));
  converter.SolarToLunar();
}

TEST(TcnvLUN, SolarToLunar) {
  LunarCalendar calendar;
  for (const SolarCase& c : {
           // January before the new year: the year before's stem-branch.
           SolarCase{2000, 1, 1, "己卯", "11", "25", 0, "4"},
           SolarCase{2000, 2, 4, "己卯", "12", "29", 0, "4"},
           // The day of a new moon is day 01 of the month it opens.
           SolarCase{2000, 2, 5, "庚辰", "01", "01", 0, "5"},
           SolarCase{2020, 5, 23, "庚子", "04", "01", 1, "1"},
           SolarCase{2020, 6, 20, "庚子", "04", "29", 1, "1"},
           SolarCase{2033, 12, 22, "癸丑", "11", "01", 1, "2"},
           // In the leap month of the year before: still leap (it must
           // convert back to this day).
           SolarCase{2034, 1, 5, "癸丑", "11", "15", 1, "2"},
           SolarCase{2034, 1, 20, "癸丑", "12", "01", 0, "2"},
           SolarCase{1984, 2, 2, "甲子", "01", "01", 0, "1"},
           SolarCase{1983, 12, 31, "癸亥", "11", "28", 0, "C"},
           SolarCase{2000, 2, 29, "庚辰", "01", "25", 0, "5"},
       }) {
    TcnvLUN converter(calendar);
    ConvertSolar(converter, c.year, c.month, c.day);
    SCOPED_TRACE(std::to_string(c.year) + "-" + Two(c.month) + "-" + Two(c.day));
    EXPECT_EQ(converter.LunarYearName(), c.yearName);
    EXPECT_EQ(converter.LunarMonth(), c.lunarMonth);
    EXPECT_EQ(converter.LunarDay(), c.lunarDay);
    EXPECT_EQ(converter.LeapFlag(), c.leap);
    EXPECT_EQ(converter.CanBeLeap(), c.leap);
    EXPECT_EQ(converter.ZodiacCode(), c.zodiacCode);
  }
  // The Julian February of 1500 has a 29th.
  TcnvLUN julian(calendar);
  ConvertSolar(julian, 1500, 2, 29);
  EXPECT_EQ(julian.LunarYearName(), "庚申");
  EXPECT_NE(julian.LunarDay(), "");
}

TEST(TcnvLUN, DateThatDoesNotExistClearsTheLunarOutputsAndKeepsTheZodiac) {
  LunarCalendar calendar;
  struct Date {
    int year, month, day;
  };
  for (const Date& d :
       {Date{1582, 10, 10}, Date{1900, 2, 29}, Date{2021, 2, 29}, Date{2021, 13, 1},
        Date{2021, 4, 31}, Date{2021, 1, 0},
        // Years outside the supported range (70000 hung, -4800 gave malformed dates).
        Date{70000, 1, 1}, Date{5001, 6, 1}, Date{-3001, 6, 1}, Date{-4800, 6, 1}}) {
    SCOPED_TRACE(std::to_string(d.year) + "-" + Two(d.month) + "-" + Two(d.day));
    TcnvLUN fresh(calendar);
    ConvertSolar(fresh, d.year, d.month, d.day);
    EXPECT_EQ(fresh.LunarYearName(), "");
    EXPECT_EQ(fresh.LunarMonth(), "");
    EXPECT_EQ(fresh.LunarDay(), "");
    EXPECT_EQ(fresh.LeapFlag(), 0);
    EXPECT_EQ(fresh.CanBeLeap(), 0);
    EXPECT_EQ(fresh.ZodiacCode(), "");
    EXPECT_EQ(fresh.ZodiacIndex(), 0);

    TcnvLUN used(calendar);
    ConvertSolar(used, 2020, 5, 23);
    ConvertSolar(used, d.year, d.month, d.day);
    EXPECT_EQ(used.LunarMonth(), "");
    EXPECT_EQ(used.LeapFlag(), 0);
    EXPECT_EQ(used.CanBeLeap(), 0);
    EXPECT_EQ(used.ZodiacCode(), "1");  // 鼠 of 2020, kept
    EXPECT_EQ(used.ZodiacIndex(), 0);
  }
}

struct LunarCase {
  int year;
  int month;
  bool leap;
  int day;
  std::string solarYear, solarMonth, solarDay;
};

// As the lunar-birthday dialog does, the leap flag is set only when the
// month can be leap, unless a caller forces it.
void ConvertLunar(TcnvLUN& converter, int year, int month, bool leap, int day,
                  bool forceLeap = false) {
  converter.SetYear(std::to_string(year));
  converter.SetLunarMonth(Two(month));
  if (converter.CanBeLeap() || forceLeap) converter.SetLeapFlag(leap ? 1 : 0);
  converter.SetLunarDay(Two(day));
  converter.LunarToSolar();
}

TEST(TcnvLUN, LunarToSolarGivesTheWholeDateInTheLunarYear) {
  LunarCalendar calendar;
  for (const LunarCase& c : {
           LunarCase{2020, 4, true, 29, "2020", "06", "20"},
           LunarCase{2020, 4, false, 1, "2020", "04", "23"},
           LunarCase{2020, 1, false, 1, "2020", "01", "25"},
           // The twelfth month of lunar 2020 lies in January 2021, not the
           // twelfth month of lunar 2019 that runs on 1 January 2020.
           LunarCase{2020, 12, false, 1, "2021", "01", "13"},
           LunarCase{2020, 11, false, 29, "2021", "01", "12"},
           LunarCase{2033, 11, true, 20, "2034", "01", "10"},
           LunarCase{2033, 11, false, 30, "2033", "12", "21"},
       }) {
    SCOPED_TRACE(std::to_string(c.year) + (c.leap ? " leap " : " ") + Two(c.month) + "/" +
                 Two(c.day));
    TcnvLUN converter(calendar);
    ConvertLunar(converter, c.year, c.month, c.leap, c.day);
    EXPECT_EQ(converter.SolarYear(), c.solarYear);
    EXPECT_EQ(converter.SolarMonth(), c.solarMonth);
    EXPECT_EQ(converter.SolarDay(), c.solarDay);
  }
}

TEST(TcnvLUN, LunarDateThatDoesNotExistRaisesAndKeepsTheOutputs) {
  LunarCalendar calendar;
  for (const LunarCase& c : {
           LunarCase{2020, 5, true, 1, "", "", ""},     // 2020 has no leap fifth month
           LunarCase{2020, 1, false, 30, "", "", ""},   // a month of 29 days
           LunarCase{2021, 1, false, 30, "", "", ""},   // not day 30 of 2022's first month
           LunarCase{2020, 11, false, 30, "", "", ""},  // not day 30 of another month 11
           LunarCase{2020, 3, false, 0, "", "", ""},
           LunarCase{2020, 13, false, 1, "", "", ""},
           LunarCase{70000, 1, false, 1, "", "", ""},
           LunarCase{5001, 1, false, 1, "", "", ""},
           LunarCase{-4800, 8, false, 15, "", "", ""},
       }) {
    SCOPED_TRACE(std::to_string(c.year) + " " + Two(c.month) + "/" + Two(c.day));
    TcnvLUN converter(calendar);
    ConvertLunar(converter, 2020, 4, true, 29);
    try {
      ConvertLunar(converter, c.year, c.month, c.leap, c.day, true);
      ADD_FAILURE() << "no exception";
    } catch (const LunarDateError& error) {
      EXPECT_STREQ(error.what(), "此農曆日期並不存在！");
    }
    EXPECT_EQ(converter.SolarYear(), "2020");
    EXPECT_EQ(converter.SolarMonth(), "06");
    EXPECT_EQ(converter.SolarDay(), "20");
  }
}

TEST(TcnvLUN, FirstAndLastSupportedYearsConvertAndPrintTheirAlmanac) {
  std::vector<int> almanacs;
  LunarCalendar calendar(
      [&almanacs](const LunarYearState& s) { almanacs.push_back(s.CalendarYear); });
  for (int year : {kFirstSupportedYear, kLastSupportedYear}) {
    SCOPED_TRACE(year);
    TcnvLUN converter(calendar);
    ConvertSolar(converter, year, 8, 1);
    ASSERT_NE(converter.LunarMonth(), "");
    const std::string month = converter.LunarMonth();
    const std::string day = converter.LunarDay();
    const std::uint8_t leap = converter.LeapFlag();
    ConvertLunar(converter, year, std::stoi(month), leap == 1, std::stoi(day));
    EXPECT_EQ(converter.SolarMonth() + "/" + converter.SolarDay(), "08/01");
  }
  TcnvLUN refused(calendar);
  refused.SetYear(std::to_string(kLastSupportedYear + 1));
  EXPECT_EQ(almanacs, (std::vector<int>{kFirstSupportedYear, kLastSupportedYear}));
}

TEST(TcnvLUN, SettingTheLunarMonthTellsWhetherItCanBeLeap) {
  LunarCalendar calendar;
  TcnvLUN converter(calendar);
  converter.SetYear("2020");
  converter.SetLeapFlag(1);
  converter.SetLunarMonth("04");
  EXPECT_EQ(converter.CanBeLeap(), 1);
  EXPECT_EQ(converter.LeapFlag(), 1);
  converter.SetLunarMonth("05");
  EXPECT_EQ(converter.CanBeLeap(), 0);
  EXPECT_EQ(converter.LeapFlag(), 0);
  converter.SetYear("2021");  // no leap month
  converter.SetLunarMonth("00");
  EXPECT_EQ(converter.CanBeLeap(), 0);
  EXPECT_EQ(converter.ZodiacOf(-1), "豬");
  EXPECT_EQ(converter.ZodiacIndex(), 11);
  EXPECT_EQ(converter.ZodiacCode(), "C");
  EXPECT_EQ(converter.ZodiacOf(13), "牛");
}

TEST(TcnvLUN, ConverterWithoutAYearReadsTheProgramsYear) {
  LunarCalendar calendar;
  TcnvLUN setter(calendar);
  setter.SetYear("2020");
  TcnvLUN reader(calendar);
  reader.SetSolarMonth("05");
  reader.SetSolarDay("23");
  reader.SolarToLunar();
  EXPECT_EQ(reader.LunarMonth(), "04");
  EXPECT_EQ(reader.LeapFlag(), 1);
  EXPECT_EQ(calendar.Current()->CalendarYear, 2020);

  LunarCalendar empty;
  TcnvLUN none(empty);
  none.SetSolarMonth("05");
  none.SetSolarDay("23");
  none.SolarToLunar();
  EXPECT_EQ(none.LunarMonth(), "");
  EXPECT_THROW(none.LunarToSolar(), LunarDateError);
}

// The lunar-birthday dialog looks for a solar date whose zodiac is the
// chosen one, moving the year on a mismatch. With the whole date returned,
// every lunar date of the year matches at once: nothing to loop on.
TEST(TcnvLUN, EveryLunarDateOfAYearConvertsBackToItself) {
  LunarCalendar calendar;
  for (int year : {2020, 2033, 2034}) {
    TcnvLUN probe(calendar);
    probe.SetYear(std::to_string(year));
    int leapMonth = calendar.Current()->LeapMonth;
    for (int month = 1; month <= 12; ++month) {
      for (bool leap : {false, true}) {
        if (leap && month != leapMonth) continue;
        for (int day = 1; day <= 30; ++day) {
          SCOPED_TRACE(std::to_string(year) + (leap ? " leap " : " ") + Two(month) + "/" +
                       Two(day));
          TcnvLUN there(calendar);
          try {
            ConvertLunar(there, year, month, leap, day);
          } catch (const LunarDateError&) {
            EXPECT_EQ(day, 30);
            continue;
          }
          TcnvLUN back(calendar);
          ConvertSolar(back, std::stoi(there.SolarYear()), std::stoi(there.SolarMonth()),
                       std::stoi(there.SolarDay()));
          EXPECT_EQ(back.LunarMonth(), Two(month));
          EXPECT_EQ(back.LunarDay(), Two(day));
          EXPECT_EQ(back.LeapFlag(), leap ? 1 : 0);
          EXPECT_EQ(back.ZodiacIndex(), ((year - 1984) % 12 + 12) % 12);
        }
      }
    }
  }
}

// The petition list converts while the report preview is built on a worker
// thread, and a window may convert at the same time.
TEST(TcnvLUN, ConvertersOnTwoThreadsKeepTheirOwnYears) {
  LunarCalendar calendar;
  auto convertMany = [&calendar](int year, int month, int day, std::string expectedMonth,
                                 int* wrong) {
    for (int i = 0; i < 20; ++i) {
      TcnvLUN converter(calendar);
      ConvertSolar(converter, year, month, day);
      if (converter.LunarMonth() != expectedMonth) ++*wrong;
    }
  };
  int wrongA = 0;
  int wrongB = 0;
  std::thread a(convertMany, 2020, 5, 23, "04", &wrongA);
  std::thread b(convertMany, 1987, 8, 1, "06", &wrongB);
  a.join();
  b.join();
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);
}

}  // namespace
}  // namespace cal
