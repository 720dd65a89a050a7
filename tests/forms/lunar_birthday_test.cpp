// The lunar-birthday search over every lunar date of 1930-2024: each date
// the calendar has comes back as the solar date it belongs to (months 11
// and 12 in the next solar year included), every other one is refused with
// the converter's message, and no choice makes more than a bounded number
// of moves. The expected dates come the other way round: every solar day
// converted to its lunar date.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "calendar/TcnvLUN.h"
#include "forms/LunarBirthData.h"
#include "forms/LunarBirthdaySearch.h"

namespace {

using forms::LunarBirthdaySearch;

// (lunar year, month, leap, day) -> "YYYYMMDD".
using LunarKey = std::tuple<int, int, bool, int>;

std::map<LunarKey, QString> solarDaysByLunarDate(cal::LunarCalendar& calendar, int fromYear,
                                                 int toYear) {
  std::map<LunarKey, QString> out;
  for (QDate d(fromYear, 1, 1); d.year() <= toYear; d = d.addDays(1)) {
    const forms::LunarBirthData l = forms::LunarBirthDataOf(d, calendar);
    const int zodiac = l.zodiac.isEmpty() ? -1 : QStringLiteral("123456789ABC").indexOf(l.zodiac);
    EXPECT_GE(zodiac, 0) << d.toString(Qt::ISODate).toStdString();
    // The lunar year with that zodiac that began this solar year or the one before.
    int year = d.year();
    if (((year - 4) % 12 + 12) % 12 != zodiac) --year;
    out[{year, l.month.toInt(), l.leap == QStringLiteral("1"), l.day.toInt()}] =
        d.toString(QStringLiteral("yyyyMMdd"));
  }
  return out;
}

// The age index of a lunar year for the search's base year of its zodiac.
int ageIndex(LunarBirthdaySearch& search, int year) {
  search.ChooseZodiac(((year - 4) % 12 + 12) % 12);
  const int k = (search.BaseYear() - year + 1) / 12;  // the base may be one high
  return k;
}

struct Tally {
  int found = 0, refused = 0;
};

Tally searchEveryDate(const QDate& today, int fromYear, int toYear,
                      const std::map<LunarKey, QString>& expected, cal::LunarCalendar& calendar) {
  LunarBirthdaySearch search(today, calendar);
  Tally tally;
  for (int year = fromYear; year <= toYear; ++year)
    for (int month = 1; month <= 12; ++month)
      for (bool leap : {false, true})
        for (int day = 1; day <= 30; ++day) {
          SCOPED_TRACE(testing::Message()
                       << year << "-" << month << (leap ? "L" : "") << "-" << day);
          const int k = ageIndex(search, year);
          // A leap mark on a month that is no leap month is not looked at.
          auto it = expected.find({year, month, leap, day});
          if (it == expected.end() && leap) {
            const bool isLeapMonth = expected.count({year, month, true, 1}) != 0;
            if (!isLeapMonth) it = expected.find({year, month, false, day});
          }
          try {
            const QString got = search.Find(k, month, day, leap);
            if (it == expected.end()) {
              ADD_FAILURE() << "found " << got.toStdString();
              continue;
            }
            EXPECT_EQ(got, it->second);
            ++tally.found;
          } catch (const cal::LunarDateError& e) {
            EXPECT_TRUE(it == expected.end()) << "refused " << it->second.toStdString();
            EXPECT_STREQ(e.what(), "此農曆日期並不存在！");
            ++tally.refused;
          }
          EXPECT_LE(search.Steps(), LunarBirthdaySearch::kMaxTries);
        }
  return tally;
}

class LunarBirthday : public testing::Test {
 protected:
  cal::LunarCalendar calendar;  // no almanac files
};

TEST_F(LunarBirthday, EveryLunarDateOf1930To2024IsFoundOrRefused) {
  const auto expected = solarDaysByLunarDate(calendar, 1930, 2026);
  // After this year's lunar new year: the base year is the zodiac's own.
  const Tally t = searchEveryDate(QDate(2025, 6, 1), 1930, 2024, expected, calendar);
  // Every choice answers; day 30 of the short months (five or more a
  // year) is refused.
  EXPECT_EQ(t.found + t.refused, 95 * 12 * 2 * 30);
  EXPECT_GT(t.refused, 95 * 5);
}

TEST_F(LunarBirthday, BeforeTheLunarNewYearTheBaseYearIsMovedBack) {
  const auto expected = solarDaysByLunarDate(calendar, 1999, 2026);
  // 2026-01-20 still lies in the lunar year 2025 (snake).
  LunarBirthdaySearch search(QDate(2026, 1, 20), calendar);
  EXPECT_EQ(search.TodayZodiac(), 5);
  const QStringList ages = search.ChooseZodiac(5);
  EXPECT_EQ(search.BaseYear(), 2026);  // one high
  EXPECT_EQ(ages.first(), QStringLiteral("1"));
  EXPECT_EQ(ages.size(), LunarBirthdaySearch::kAges);
  EXPECT_EQ(search.Find(0, 1, 1, false), expected.at({2025, 1, false, 1}));
  EXPECT_EQ(search.Steps(), 1);
  searchEveryDate(QDate(2026, 1, 20), 2000, 2025, expected, calendar);
}

TEST_F(LunarBirthday, MonthsElevenAndTwelveTakeTheirOwnSolarYear) {
  LunarBirthdaySearch search(QDate(2025, 6, 1), calendar);
  search.ChooseZodiac(3);  // rabbit: 2023, 2011, 1999
  // The twelfth month of the lunar year 1999 lies in January 2000.
  EXPECT_EQ(search.Find(2, 12, 1, false), QStringLiteral("20000107"));
  // The eleventh month of 2023 begins in December 2023.
  EXPECT_EQ(search.Find(0, 11, 1, false), QStringLiteral("20231213"));
}

TEST_F(LunarBirthday, AClearedBirthdayClearsTheLunarData) {
  EXPECT_EQ(forms::LunarBirthDataOf(QDate(), calendar), forms::LunarBirthData{});
  const forms::LunarBirthData leap = forms::LunarBirthDataOf(QDate(2020, 5, 23), calendar);
  EXPECT_EQ(leap, (forms::LunarBirthData{QStringLiteral("庚子"), QStringLiteral("04"),
                                         QStringLiteral("01"), QStringLiteral("1"),
                                         QStringLiteral("1")}));
  const forms::LunarBirthData jan = forms::LunarBirthDataOf(QDate(2000, 1, 1), calendar);
  EXPECT_EQ(jan, (forms::LunarBirthData{QStringLiteral("己卯"), QStringLiteral("11"),
                                        QStringLiteral("25"), QStringLiteral("4"), QString()}));
}

}  // namespace
