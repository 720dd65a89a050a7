// The almanac files: their bytes for 2020, what each kind of year writes, and
// that writing them never gets in the way of a conversion.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "CalendarTestSupport.h"
#include "calendar/AlmanacFiles.h"
#include "calendar/AlmanacWriter.h"
#include "calendar/Big5Text.h"
#include "calendar/TcnvLUN.h"

namespace cal {
namespace {

namespace fs = std::filesystem;

std::set<std::string> FileNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

LunarCalendar::AlmanacSink WriteTo(const fs::path& folder) {
  return [folder](const LunarYearState& year) { WriteAlmanac(year, folder); };
}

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
  converter.SetYear("2020");
  EXPECT_EQ(calendar.LastAlmanacError(), "");

  const fs::path golden = test::FixturePath("almanac2020");
  EXPECT_EQ(FileNames(folder.Path()), FileNames(golden));
  for (const std::string& name : FileNames(golden)) {
    EXPECT_EQ(test::ReadBytes(folder.Path() / name), test::ReadBytes(golden / name)) << name;
  }
}

TEST(Almanac, LeapYearHasThirteenLunarMonthFiles) {
  struct Case {
    int year;
    std::string leapFile;
  };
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
  for (const Case& c : {Case{2020, "庚子年為雙春兼閏四"}, Case{2021, "辛丑年為盲年"},
                        Case{2022, "壬寅年為平年"}, Case{2023, "癸卯年為雙春兼閏二"}}) {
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
  std::string y1997 = almanac::Holidays(SetUpLunarYear(1997));
  for (const char* line : {"英女皇壽辰                            : 28/ 6/1997 星期六",
                           "英女皇壽辰後第一個星期一              : 30/ 6/1997 星期一",
                           "回歸日翌日                            :  2/ 7/1997 星期三",
                           "國慶日翌日                            :  2/10/1997 星期四"}) {
    EXPECT_NE(y1997.find(line), std::string::npos) << line;
  }
  std::string y1950 = almanac::Holidays(SetUpLunarYear(1950));
  EXPECT_EQ(y1950.find("英女皇壽辰"), std::string::npos);
  EXPECT_NE(y1950.find("八月份最後一個星期一為香港重光紀念日  : 28/ 8/1950 星期一"),
            std::string::npos);
}

TEST(Almanac, YearsBeforeTheEraReadAsBC) {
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
  TcnvLUN other(calendar);
  other.SetYear("2020");
  EXPECT_EQ(writes, 1);
  other.SetYear("2021");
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
  fs::create_directories(midway / "~p.tmp");

  for (const fs::path& target : {blocked / "almanac", midway}) {
    std::string reported;
    LunarCalendar calendar(WriteTo(target),
                           [&reported](const std::string& message) { reported = message; });
    TcnvLUN converter(calendar);
    converter.SetYear("2020");
    converter.SetSolarMonth("05");
    converter.SetSolarDay("23");
    converter.SolarToLunar();
    EXPECT_EQ(converter.LunarMonth(), "04");
    EXPECT_EQ(converter.LeapFlag(), 1);
    EXPECT_FALSE(reported.empty());
    EXPECT_EQ(calendar.LastAlmanacError(), reported);
  }
  // The files before the failing one are written whole, no temporary is left.
  EXPECT_EQ(FileNames(midway), (std::set<std::string>{"~c.tmp", "~w.tmp", "~p.tmp"}));
  EXPECT_EQ(test::ReadBytes(midway / "~c.tmp"),
            test::ReadBytes(test::FixturePath("almanac2020") / "~c.tmp"));
}

TEST(Almanac, FolderPerUser) {
  EXPECT_EQ(AlmanacFolderFor("/home/a/.cache", "/home/a"),
            fs::path("/home/a/.cache/qor_ext/almanac"));
  EXPECT_EQ(AlmanacFolderFor("", "/home/b"), fs::path("/home/b/.cache/qor_ext/almanac"));
  EXPECT_EQ(AlmanacFolderFor("", "").filename(), "qor_ext-almanac");
}

TEST(Big5Text, ConvertsAndMarksWhatBig5Lacks) {
  EXPECT_EQ(ToBig5("農曆 ok\r\n"), "\xB9\x41\xBE\xE4 ok\r\n");
  EXPECT_EQ(ToBig5("a😀b"), "a?b");
}

}  // namespace
}  // namespace cal
