// The postal-section function answers from the town and road tables of the
// data directory, and only when one section serves the town and road.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "SystemTables.h"
#include "postal/H4GetSec00.h"
#include "xbase/CodePage.h"

namespace {

std::string big5(const std::string& utf8) {
  return xb::codepage::fromUtf8(utf8, xb::CodePageId::Cp950);
}

class H4GetSec00Test : public testing::Test {
 protected:
  H4GetSec00Test() {
    std::string pattern = (std::filesystem::temp_directory_path() / "postal-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
    systables::CreateSystemTable(dir, "CT2_MAST");
    systables::CreateSystemTable(dir, "ROD_MAST");
    systables::AppendRows(
        dir, "CT2_MAST",
        {{{{"SEC_NO", "100"}, {"CTY_AL", "北市"}, {"CTY_NA", "臺北市"}, {"IS_CTY", "1"}}},
         {{{"SEC_NO", "100"}, {"CTY_AL", "中正"}, {"CTY_NA", "臺北市中正區"}, {"STD_AL", "中正"}}},
         // Another name of the same town, and a town whose name is shared.
         {{{"SEC_NO", "100"}, {"CTY_AL", "正區"}, {"CTY_NA", "臺北市中正區"}, {"STD_AL", "中正"}}},
         {{{"SEC_NO", "202"}, {"CTY_AL", "基正"}, {"CTY_NA", "基隆市中正區"}, {"STD_AL", "基正"}}},
         {{{"SEC_NO", "100"}, {"CTY_AL", "中正"}, {"CTY_NA", "臺北市中正區"}, {"IS_SEC", "1"}}}});
    systables::AppendRows(
        dir, "ROD_MAST",
        {{{{"CTY_AL", "中正"}, {"SEC_NO", "100"}, {"ROAD", "重慶南路一段"}, {"SCOOP", "全"}}},
         // One section by two number ranges is still one section.
         {{{"CTY_AL", "中正"}, {"SEC_NO", "100"}, {"ROAD", "忠孝西路一段"}, {"SCOOP", "單號"}}},
         {{{"CTY_AL", "中正"}, {"SEC_NO", "100"}, {"ROAD", "忠孝西路一段"}, {"SCOOP", "雙號"}}},
         // A road across two sections gives no answer.
         {{{"CTY_AL", "中正"}, {"SEC_NO", "100"}, {"ROAD", "羅斯福路三段"}, {"SCOOP", "單號"}}},
         {{{"CTY_AL", "中正"}, {"SEC_NO", "106"}, {"ROAD", "羅斯福路三段"}, {"SCOOP", "雙號"}}},
         // A removed row does not count.
         {{{"CTY_AL", "中正"}, {"SEC_NO", "108"}, {"ROAD", "重慶南路一段"}, {"SCOOP", "舊"}}, true},
         {{{"CTY_AL", "基正"}, {"SEC_NO", "202"}, {"ROAD", "中正路"}}},
         {{{"CTY_AL", "中正"}, {"SEC_NO", "100"}, {"ROAD", "中正"}}}});
  }
  ~H4GetSec00Test() override {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }

  std::string section(const std::string& town, const std::string& road,
                      const std::string& number = "12") const {
    return postal::H4GetSec00(dir, big5(town), big5(road), "5", "", number, "1");
  }

  std::string dir;
};

struct Case {
  const char* town;
  const char* road;
  const char* expected;
};

TEST_F(H4GetSec00Test, AnswersOnlyWhenOneSectionServesTownAndRoad) {
  const Case cases[] = {
      {"中正", "重慶南路一段", "100"},
      {"中正", "忠孝西路一段", "100"},
      {"中正", "羅斯福路三段", ""},
      {"正區", "重慶南路一段", "100"},  // through the town's standard abbreviation
      {"基正", "中正路", "202"},
      {"中正", "中正路", ""},  // that road is another town's
      {"基正", "重慶南路一段", ""},
      {"中正", "重慶南路", ""},      // a road is matched whole, not by its beginning
      {"北市", "重慶南路一段", ""},  // a county is no town of the road table
      {"中", "重慶南路一段", ""},
      {"中正", "", ""},
      {"", "重慶南路一段", ""},
      {"無此", "重慶南路一段", ""},
      {" 中正 ", "重慶南路一段  ", "100"},
      {"中正", "重慶南路一段重慶南路一段重", ""},  // longer than the field holds
  };
  for (const Case& c : cases)
    EXPECT_EQ(section(c.town, c.road), c.expected) << c.town << " / " << c.road;
}

TEST_F(H4GetSec00Test, NumbersDoNotChangeTheAnswer) {
  EXPECT_EQ(section("中正", "重慶南路一段", ""), "100");
  EXPECT_EQ(section("中正", "重慶南路一段", "9999"), "100");
}

TEST_F(H4GetSec00Test, MissingOrDamagedTablesGiveNoAnswer) {
  EXPECT_EQ(
      postal::H4GetSec00(dir + "/nowhere", big5("中正"), big5("重慶南路一段"), "", "", "", ""), "");
  // Without the town table the typed abbreviation is still tried as it is.
  std::filesystem::remove(std::filesystem::path(dir) / "CT2_MAST.DBF");
  EXPECT_EQ(section("中正", "重慶南路一段"), "100");
  EXPECT_EQ(section("正區", "重慶南路一段"), "");
  // A road table without its index, or cut short, answers nothing.
  std::filesystem::remove(std::filesystem::path(dir) / "ROD_MAST.CDX");
  EXPECT_EQ(section("中正", "重慶南路一段"), "");
  std::filesystem::resize_file(std::filesystem::path(dir) / "ROD_MAST.DBF", 20);
  EXPECT_EQ(section("中正", "重慶南路一段"), "");
}

}  // namespace
