/*
 * Checks conversions between stored eight-digit dates and ROC dates, whose year is the western
 * year less 1911, together with date checks, ages, month ends and durations in words. Two digits
 * cannot tell the century, so flags for the hundred and for years before ROC 1 go with the short
 * text when it is read back. Code page 936 counts the short year from 2000 instead, and a scope
 * object limits that setting to its block.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HubTestSupport.h"
#include "hublib/Cdate.h"
#include "hublib/Durations.h"
#include "hublib/RocDays.h"
#include "hublib/YmLast.h"
#include "xbase/Date.h"

using hubtest::utf8;

TEST(Cdate, RocFormsOfAStoredDate) {
  hub::Cdate d("20100117");
  EXPECT_EQ(d.cFormat(), "99/01/17");
  EXPECT_EQ(d.hundred(), 0);
  EXPECT_EQ(d.cFormat3(), "099/01/17");
  EXPECT_EQ(utf8(d.getWek()), "日");

  // 2011 - 1911 = 100: the two digits show 00 and the hundred goes into its flag.
  hub::Cdate e("20110101");
  EXPECT_EQ(e.cFormat(), "00/01/01");
  EXPECT_EQ(e.hundred(), 1);
  EXPECT_EQ(e.millennium(), 1);

  hub::Cdate blank;
  EXPECT_EQ(blank.cFormat(), "        ");
  EXPECT_EQ(blank.cFormat3(), "         ");
  EXPECT_EQ(blank.getWek(), "  ");
  // Day 00 is no date, so the result is as blank as for an empty one.
  hub::Cdate noDay("20100100");
  EXPECT_EQ(noDay.cFormat(), "        ");
}

TEST(Cdate, ReadsRocTextsBack) {
  hub::Cdate d;
  // 0 + 100 for the flag + 1911 = 2011.
  d.cAssign("00/01/01", 1, 0);
  EXPECT_STREQ(d.str(), "20110101");
  d.cAssign("99/01/17", 0, 0);
  EXPECT_STREQ(d.str(), "20100117");
  d.cAssignPic3("099/01/17");
  EXPECT_STREQ(d.str(), "20100117");
  d.cAssignPic3("   /  /  ");
  EXPECT_STREQ(d.str(), "        ");
  d.cAssign("  /  /  ", 0, 0);
  EXPECT_STREQ(d.str(), "        ");
}

// Every date of the years that two digits and the flags can hold reads back
// to the same date, before ROC 1 (or 2000) included, under both code pages.
TEST(Cdate, YearsRoundTripThroughTheTwoDigitForm) {
  // The outer years are the limits of two digits with a flag: 1912 - 1813 = 99, and 2110 - 1911 =
  // 199, written as 99 with the hundred set.
  const std::vector<const char*> big5Years = {"18130301", "19100505", "19110101", "19120101",
                                              "19991231", "20100117", "20110101", "21101231"};
  const std::vector<const char*> gbkYears = {"19010301", "19100505", "19991231",
                                             "20000229", "20100117", "20991231"};
  for (auto page : {xb::CodePageId::Cp950, xb::CodePageId::Cp936}) {
    hubtest::CodePageScope scope(page);
    for (const char* date : page == xb::CodePageId::Cp950 ? big5Years : gbkYears) {
      hub::Cdate out(date);
      const std::string roc = out.cFormat();
      hub::Cdate back;
      back.cAssign(roc.c_str(), out.hundred(), out.before());
      EXPECT_STREQ(back.str(), date) << roc << " cp " << static_cast<int>(page);
    }
  }
}

TEST(Cdate, BeforeRocOneCountsBackFrom1912) {
  hub::Cdate d("19100505");
  EXPECT_EQ(d.cFormat(), "02/05/05");
  EXPECT_EQ(d.before(), 1);
  hub::Cdate back;
  // 1912 - 2 = 1910. Without the last flag the same text would mean 1911 + 2 = 1913.
  back.cAssign("02/05/05", 0, 1);
  EXPECT_STREQ(back.str(), "19100505");
}

TEST(Cdate, CodePage936CountsTheShortYearFrom2000) {
  hubtest::CodePageScope gbk(xb::CodePageId::Cp936);
  hub::Cdate d("20100117");
  EXPECT_EQ(d.cFormat(), "10/01/17");
  EXPECT_EQ(d.cFormat3(), "099/01/17");  // the three-digit form keeps 1911
  hub::Cdate back;
  back.cAssign("10/01/17", 0, 0);
  EXPECT_STREQ(back.str(), "20100117");
  EXPECT_EQ(utf8(d.getWek()), "日");
}

TEST(Cdate, PictureReading) {
  hub::Cdate d;
  // The last argument picks the century of a two-digit year: 1 gives 2010, 0 gives 1910.
  d.eAssign("01/05/10", "MM/DD/YY", 1);
  EXPECT_STREQ(d.str(), "20100105");
  EXPECT_EQ(d.millennium(), 1);
  d.eAssign("01/05/10", "MM/DD/YY", 0);
  EXPECT_STREQ(d.str(), "19100105");
  EXPECT_EQ(d.millennium(), 0);
  // Four digits settle the century themselves, so the flag changes from the 0 left by the call
  // before.
  d.eAssignPic("2010/01/17");
  EXPECT_STREQ(d.str(), "20100117");
  EXPECT_EQ(d.millennium(), 1);
  d.eAssignPic("    /  /  ");
  EXPECT_STREQ(d.str(), "        ");
}

TEST(Cdate, PictureLayoutWithYearLetter) {
  // The year letter runs through 0 to 9 before the alphabet, so count 19 is J. 1991 has count 0,
  // and YYA then gives year 80 followed by 0, which is 800.
  struct Case {
    const char* date;
    const char* picture;
    const char* out;
  } cases[] = {
      {"20100117", "CYYA", "099J"},  // 2010 is letter 19 counted from 1991
      {"20100117", "YY.MM.DD", "99.01.17"},
      {"19900101", "A", "!"},  // before 1991
      {"19910101", "YYA", "800"},
      {"20270101", "A", "0"},                  // 36 years on: the letters start again
      {"20100117", "CYY/MM/DDA", "099/01/1"},  // cut to eight characters
  };
  for (const auto& c : cases) {
    hub::Cdate d(c.date);
    EXPECT_EQ(d.cFormat(c.picture), c.out) << c.date << " " << c.picture;
  }
  hubtest::CodePageScope gbk(xb::CodePageId::Cp936);
  hub::Cdate d("20270101");
  EXPECT_EQ(d.cFormat("A"), "1");  // no wrap under code page 936
}

TEST(RocDays, ChecksOfTypedDates) {
  // The answers are 1 for a real date, 0 for a blank one and -1 for a wrong one. ROC 98 is 2009,
  // no leap year; ROC 97 is 2008, which is one.
  EXPECT_EQ(hub::chk_day(0, "98/02/29"), -1);
  EXPECT_EQ(hub::chk_day(0, "97/02/29"), 1);
  EXPECT_EQ(hub::chk_day(0, "  /  /  "), 0);
  EXPECT_EQ(hub::chk_day(0, "9x/01/01"), -1);
  EXPECT_EQ(hub::chk_day(0, "99/13/01"), -1);
  // With 1 as first argument years count back from 1912: 1912 - 4 = 1908 is a leap year, 1912 - 12
  // = 1900 is not.
  EXPECT_EQ(hub::chk_day(1, "04/02/29"), 1);   // 1908
  EXPECT_EQ(hub::chk_day(1, "12/02/29"), -1);  // 1900
  EXPECT_EQ(hub::chk_eday("    /  /  "), 0);
  EXPECT_EQ(hub::chk_eday("2010/02/29"), -1);
  EXPECT_EQ(hub::chk_eday("2012/02/29"), 1);
  EXPECT_EQ(hub::chk_day3("   /  /  "), 0);
  EXPECT_EQ(hub::chk_day3("101/02/29"), 1);
  EXPECT_EQ(hub::chk_day3("100/02/29"), -1);
  hubtest::CodePageScope gbk(xb::CodePageId::Cp936);
  // Counted from 1911 the same text would be 1923 and fail.
  EXPECT_EQ(hub::chk_day(0, "12/02/29"), 1);  // 2012
  EXPECT_EQ(hub::chk_day(0, "98/02/29"), -1);
}

TEST(RocDays, ConversionsAndDayNumbers) {
  EXPECT_EQ(hub::tra_day1("01/17/2010"), "99/01/17");
  EXPECT_EQ(hub::tra_day1("  /  /    "), "        ");
  EXPECT_EQ(hub::tra_mdy1(0, "99/01/17"), "01/17/2010");
  EXPECT_EQ(hub::tra_mdy1(1, "02/05/05"), "05/05/1910");
  const double jan17 = xb::date::julianFromYmd(2010, 1, 17);
  EXPECT_EQ(hub::days(0, "99/01/17"), jan17);
  // A date that does not exist gives -1 in place of a day number.
  EXPECT_EQ(hub::days(0, "99/02/30"), -1);
  EXPECT_EQ(hub::to_date(jan17), "99/01/17");
  EXPECT_EQ(hub::to_date(0), "        ");
  EXPECT_EQ(hub::get_wek("99/01/17"), 0);  // Sunday
  EXPECT_EQ(hub::get_wek("99/01/23"), 6);
}

TEST(RocDays, AgeCountsFromTheInjectedToday) {
  // The environment is shared by the whole test program, so the clock is put back at the end. The
  // checks between are EXPECTs, which do not leave the test early and skip that step.
  auto saved = hub::environment().today;
  hub::environment().today = [] { return xb::date::julianFromYmd(2020, 1, 17); };
  EXPECT_EQ(hub::get_age("99/01/17"), 11);  // 3652 days: ten whole periods, plus one
  // 4016 days hold eleven whole periods of 365, plus one.
  EXPECT_EQ(hub::get_age("98/01/18"), 12);
  // 3651 days still hold ten periods of 365, because leap days run ahead of the calendar. The
  // answer is thus the same on the day before the birthday.
  EXPECT_EQ(hub::get_age("99/01/18"), 11);
  EXPECT_EQ(hub::get_age("  /  /  "), 0);
  hub::environment().today = saved;
}

TEST(YmLast, FirstAndLastDaysOfAMonth) {
  hub::YmLast y;
  // ROC 97 is 2008, a leap year, hence the 29th.
  y.cAssign("97", "02");
  EXPECT_EQ(y.cGetLas(), "97/02/29");
  EXPECT_EQ(y.cGetOne(), "97/02/01");
  EXPECT_EQ(y.getLas(), "20080229");
  EXPECT_EQ(y.getOne(), "20080201");
  // The second argument picks the end of the year: 1 stands for January, 0 for December.
  y.assignYear("99", 1);
  EXPECT_EQ(y.cGetLas(), "99/01/31");
  y.assignYear("99", 0);
  EXPECT_EQ(y.cGetLas(), "99/12/31");
  y.cAssignDate("99/04/15");
  EXPECT_EQ(y.cGetLas(), "99/04/30");
  y.assignDate("20110215");
  // ROC 100 loses its hundred in the two-digit form, while the eight-digit form keeps the full
  // year.
  EXPECT_EQ(y.cGetLas(), "00/02/28");
  EXPECT_EQ(y.cGetOne(), "00/02/01");
  EXPECT_EQ(y.getLas(), "20110228");
  // A month outside the calendar gives a blank date, not a neighbouring month.
  y.cAssign("99", "13");
  EXPECT_EQ(y.getLas(), "        ");
}

TEST(Durations, TimeAndDaysInWords) {
  struct Case {
    double seconds;
    const char* big5;
    // Leading units that are zero are left out, so 59 shows seconds alone, but smaller units stay:
    // 60 shows 00 seconds. 3725 = 3600 + 2 * 60 + 5.
    const char* gbk;
  } times[] = {{3725, "01時02分05秒", "01时02分05秒"},
               {59, "59秒", "59秒"},
               {60, "01分00秒", "01分00秒"},
               {3600, "01時00分00秒", "01时00分00秒"}};
  for (const auto& t : times) {
    hub::turTime00 w;
    w.assignSec(t.seconds);
    w.process();
    EXPECT_EQ(utf8(w.getStr()), t.big5);
    hubtest::CodePageScope gbk(xb::CodePageId::Cp936);
    // The words are built by process, so it must run again after the code page changes. The number
    // of seconds is kept from before.
    w.process();
    EXPECT_EQ(utf8(w.getStr()), t.gbk);
  }
  hub::turDays00 d;
  // 400 = 365 + 30 + 5, with fixed lengths for year and month.
  d.assignDay(400);
  d.process();
  EXPECT_EQ(utf8(d.getStr()), "01 年01 月05 日");
  EXPECT_EQ(d.years(), 1);
  EXPECT_EQ(d.months(), 1);
  EXPECT_EQ(d.days(), 5);
}
