// The almanac files: their bytes for 2020, what each kind of year writes, and
// that writing them never gets in the way of a conversion.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "CalendarTestSupport.h"
#include "calendar/AlmanacFiles.h"
#include "calendar/AlmanacWriter.h"
#include "calendar/Big5Text.h"
#include "calendar/CalendarNames.h"
#include "calendar/JulianDay.h"
#include "calendar/TcnvLUN.h"

namespace cal {
namespace {

namespace fs = std::filesystem;

// The set sorts the names, so the order in which the system lists the folder doesn't matter.
// Folders are listed as well as files, which the test with a blocked ~p.tmp relies on.
std::set<std::string> FileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The path is captured by value, because the calendar keeps the sink and calls it later, after the
// caller's path may be gone.
LunarCalendar::AlmanacSink WriteTo(const fs::path& folder) {
  return [folder](const LunarYearState& year) { WriteAlmanac(year, folder); };
}

// The result refers into the vector passed in, which must outlive it. A missing name is recorded
// as a failure and answered with an empty file, so the test carries on without a dangling
// reference.
const AlmanacFile& FileNamed(const std::vector<AlmanacFile>& files, const std::string& name) {
  for (const AlmanacFile& file : files) {
    if (file.name == name) return file;
  }
  static const AlmanacFile none;
  ADD_FAILURE() << "no file " << name;
  return none;
}

TEST(Almanac, FilesOf2020AreByteExactBig5WithCrLf) {
  test::TempFolder folder;
  LunarCalendar calendar(WriteTo(folder.Path()));
  TcnvLUN converter(calendar);
  // Setting the year is what makes the calendar call its sink, so the files exist from here on.
  converter.SetYear("2020");
  EXPECT_EQ(calendar.LastAlmanacError(), "");

  const fs::path golden = test::FixturePath("almanac2020");
  // The loop below goes only through the expected names; this comparison is what catches an extra
  // file.
  EXPECT_EQ(FileNames(folder.Path()), FileNames(golden));
  for (const std::string& name : FileNames(golden)) {
    EXPECT_EQ(test::ReadBytes(folder.Path() / name), test::ReadBytes(golden / name)) << name;
  }
}

// The term times and the month starts the almanac prints, against tables
// that this code did not write: years with a leap month (1917, 1987, 2020,
// 2033), the Beijing time of 1913-1928 and a new moon a minute before
// midnight (2057-09-28).
TEST(Almanac, TermTimesAndMonthStartsAgreeWithIndependentTables) {
  const std::map<int, Real> terms = test::ReadIndependentSolarTerms();
  std::map<Real, test::PublishedMonth> monthsByFirstDay;
  for (const test::PublishedMonth& m : test::ReadPublishedMonths()) {
    // Civil midnights are Julian days ending in .5, which floating point holds exactly, so a first
    // day can be looked up by equality further down.
    monthsByFirstDay[DateToJulian(m.first.year, m.first.month, m.first.day)] = m;
  }
  // The groups are name, day, month, hour and minute. Numbers may be padded with a blank, which
  // std::stoi skips.
  const std::regex termCell(R"(\|([^:|]+):([ 0-9]{2})/([ 0-9]{2}) ([ 0-9]{2}):([ 0-9]{2}) )");
  // 大 and 小 are several bytes each in UTF-8, so they need an alternation; a bracket expression
  // would match single bytes of them.
  const std::regex monthLine(R"(^(.*)(大|小) 初一日:([ 0-9]{2})/([ 0-9]{2})/([0-9]{4}) )");
  for (int year : {1917, 1987, 2020, 2033, 2057}) {
    SCOPED_TRACE(year);
    const LunarYearState s = SetUpLunarYear(year);

    // ~w.tmp: terms 1..24 of the year, then 小寒 .. 雨水 of the next.
    const std::string table = almanac::SolarTermTable(s);
    int t = 0;
    for (std::sregex_iterator it(table.begin(), table.end(), termCell), end; it != end; ++it) {
      ++t;
      const std::smatch& cell = *it;
      // Cell 25 of 2020 is term 1 of 2021, looked up under 202101.
      const int termYear = t <= 24 ? year : year + 1;
      const int term = t <= 24 ? t : t - 24;
      EXPECT_EQ(cell[1].str(), SolarTermName(term));
      // The table is in UTC+8 throughout; among these years only 1917 needs its times moved to the
      // calendar's own.
      const Real expected = test::InCalendarTime(terms.at(termYear * 100 + term));
      const CivilDate day = JulianToDate(expected);
      EXPECT_EQ(std::stoi(cell[2]), day.day) << cell.str();
      EXPECT_EQ(std::stoi(cell[3]), day.month) << cell.str();
      // Printed to the minute, the seconds dropped.
      const Real printed = DateToJulian(termYear, day.month, day.day) +
                           (std::stoi(cell[4]) * 60 + std::stoi(cell[5])) / 1440.0L;
      // Dropping the seconds puts the printed time up to a minute early, and the calculation may
      // differ from the table by a minute either way. Hence two minutes below and one above.
      EXPECT_GE(printed, expected - 2 / 1440.0L) << cell.str();
      EXPECT_LE(printed, expected + 1 / 1440.0L) << cell.str();
    }
    // Without the count, a table in which the pattern matched nothing would pass.
    EXPECT_EQ(t, 28);

    // ~c.tmp: every lunation from the one in progress on 1 January.
    std::istringstream list(almanac::MonthList(s));
    int lines = 0;
    for (std::string text; std::getline(list, text);) {
      std::smatch line;
      ASSERT_TRUE(std::regex_search(text, line, monthLine)) << text;
      const Real first = DateToJulian(std::stoi(line[5]), std::stoi(line[4]), std::stoi(line[3]));
      auto published = monthsByFirstDay.find(first);
      ASSERT_NE(published, monthsByFirstDay.end()) << text;
      const test::PublishedMonth& m = published->second;
      // A leap month is numbered 100 above the month it repeats: month 4 with leap 1 gives 104, 閏
      // 四.
      EXPECT_EQ(line[1].str(), LunarMonthName(m.month + 100 * m.leap)) << text;
      EXPECT_EQ(line[2].str(), m.length == 30 ? "大" : "小") << text;
      ++lines;
    }
    // Positions count from 0: 2020 runs from position 0 to 15 and so lists 16 months.
    EXPECT_EQ(lines, s.LastMonthIndex + 1);
  }
}

TEST(Almanac, LeapYearHasThirteenLunarMonthFiles) {
  struct Case {
    int year;
    std::string leapFile;
  };
  // The file is named after the month's number, so leap month 11 of 2033 gives ~l111.tmp. An empty
  // name stands for a year without a leap month, which has twelve files.
  for (const Case& c : {Case{2020, "~l104.tmp"}, Case{2025, "~l106.tmp"}, Case{2033, "~l111.tmp"},
                        Case{2021, ""}}) {
    std::vector<AlmanacFile> files = BuildAlmanac(SetUpLunarYear(c.year));
    int lunarMonthFiles = 0;
    for (const AlmanacFile& file : files) {
      if (file.name.starts_with("~l")) ++lunarMonthFiles;
    }
    EXPECT_EQ(lunarMonthFiles, c.leapFile.empty() ? 12 : 13) << c.year;
    if (!c.leapFile.empty()) {
      EXPECT_FALSE(FileNamed(files, c.leapFile).text.empty()) << c.year;
    }
  }
}

TEST(Almanac, KindOfLunarYear) {
  struct Case {
    int year;
    std::string note;
  };
  // The kind depends on how often 立春, in early February, falls within the lunar year. The one from
  // 2020-01-25 to 2021-02-11 holds two, the next, ending 2022-01-31, holds none, and that of 2022
  // holds one.
  for (const Case& c : {Case{2020, "庚子年為雙春兼閏四"}, Case{2021, "辛丑年為盲年"},
                        Case{2022, "壬寅年為平年"}, Case{2023, "癸卯年為雙春兼閏二"}}) {
    // Including the line end in the comparison keeps a longer note from passing as a shorter one.
    std::string notes = almanac::YearNotes(SetUpLunarYear(c.year));
    EXPECT_TRUE(notes.starts_with(c.note + "\r\n")) << notes;
  }
}

TEST(Almanac, ReformOfOctober1582) {
  std::string october = almanac::SolarMonthCalendar(SetUpLunarYear(1582), 10);
  // Thursday the 4th is followed by Friday the 15th.
  EXPECT_NE(october.find("|         4|        15|        16|\r\n"), std::string::npos) << october;
}

TEST(Almanac, HongKongHolidaysByYear) {
  // The lines are matched with their padding, so a change of column width fails here too.
  std::string y1997 = almanac::Holidays(SetUpLunarYear(1997));
  for (const char* line : {"英女皇壽辰                            : 28/ 6/1997 星期六",
                           "英女皇壽辰後第一個星期一              : 30/ 6/1997 星期一",
                           "回歸日翌日                            :  2/ 7/1997 星期三",
                           "國慶日翌日                            :  2/10/1997 星期四"}) {
    EXPECT_NE(y1997.find(line), std::string::npos) << line;
  }
  std::string y1950 = almanac::Holidays(SetUpLunarYear(1950));
  EXPECT_EQ(y1950.find("英女皇壽辰"), std::string::npos);
  // The 28th is the last Monday because seven days later is already 4 September.
  EXPECT_NE(y1950.find("八月份最後一個星期一為香港重光紀念日  : 28/ 8/1950 星期一"),
            std::string::npos);
}

TEST(Almanac, YearsBeforeTheEraReadAsBC) {
  // Years are counted astronomically, with a year 0 that reads as 1 BC. Its lunar year runs on
  // into AD 1, so the month calendar's heading names both eras.
  LunarYearState year0 = SetUpLunarYear(0);
  EXPECT_NE(almanac::SolarTermTable(year0).find("公元前 1 年 ("), std::string::npos);
  EXPECT_NE(almanac::LunarMonthCalendar(year0, 1).find("(公元前    1 年至公元    1 年)"),
            std::string::npos);
}

TEST(Almanac, WrittenOnlyWhenTheYearReallyChanges) {
  int writes = 0;
  LunarCalendar calendar([&writes](const LunarYearState&) { ++writes; });
  TcnvLUN converter(calendar);
  converter.SetYear("2020");
  converter.SetYear("2020");
  // The year belongs to the calendar, which both converters share, so a second converter asking
  // for 2020 changes nothing.
  TcnvLUN other(calendar);
  other.SetYear("2020");
  EXPECT_EQ(writes, 1);
  other.SetYear("2021");
  // Only the current year is remembered: 2021 is the second write and going back to 2020 the
  // third, although this converter had asked for 2020 before.
  converter.SetYear("2020");
  EXPECT_EQ(writes, 3);
}

TEST(Almanac, FailureToWriteNeverBreaksAConversion) {
  test::TempFolder folder;
  // The folder cannot be created: its path is a file.
  fs::path blocked = folder.Path() / "blocked";
  { std::ofstream(blocked) << "x"; }
  // A file midway cannot replace what stands in its place.
  fs::path midway = folder.Path() / "midway";
  // A folder holding the name ~p.tmp can't be replaced by a file, so writing stops there, after
  // ~c.tmp and ~w.tmp.
  fs::create_directories(midway / "~p.tmp");

  for (const fs::path& target : {blocked / "almanac", midway}) {
    std::string reported;
    LunarCalendar calendar(WriteTo(target),
                           [&reported](const std::string& message) { reported = message; });
    TcnvLUN converter(calendar);
    converter.SetYear("2020");
    // 2020-05-23 opens the leap fourth month, so a correct answer needs both month 04 and the leap
    // flag.
    converter.SetSolarMonth("05");
    converter.SetSolarDay("23");
    converter.SolarToLunar();
    EXPECT_EQ(converter.LunarMonth(), "04");
    EXPECT_EQ(converter.LeapFlag(), 1);
    // The error must still surface, through the callback and through LastAlmanacError, with the
    // same text.
    EXPECT_FALSE(reported.empty());
    EXPECT_EQ(calendar.LastAlmanacError(), reported);
  }
  // The files before the failing one are written whole, no temporary is left.
  EXPECT_EQ(FileNames(midway), (std::set<std::string>{"~c.tmp", "~w.tmp", "~p.tmp"}));
  EXPECT_EQ(test::ReadBytes(midway / "~c.tmp"),
            test::ReadBytes(test::FixturePath("almanac2020") / "~c.tmp"));
}

TEST(Almanac, FolderPerUser) {
  // The cache folder wins when given; otherwise .cache under the home folder is used. With
  // neither, only the last part of the path is checked.
  EXPECT_EQ(AlmanacFolderFor("/home/a/.cache", "/home/a"),
            fs::path("/home/a/.cache/qor_ext/almanac"));
  EXPECT_EQ(AlmanacFolderFor("", "/home/b"), fs::path("/home/b/.cache/qor_ext/almanac"));
  EXPECT_EQ(AlmanacFolderFor("", "").filename(), "qor_ext-almanac");
}

TEST(Big5Text, ConvertsAndMarksWhatBig5Lacks) {
  // Each Chinese character becomes two bytes, while ASCII and the line end pass unchanged.
  EXPECT_EQ(ToBig5("農曆 ok\r\n"), "\xB9\x41\xBE\xE4 ok\r\n");
  // The emoji takes four bytes in UTF-8 but leaves a single question mark: the replacement is per
  // character, not per byte.
  EXPECT_EQ(ToBig5("a😀b"), "a?b");
}

}  // namespace
}  // namespace cal
