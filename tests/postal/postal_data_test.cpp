// The town and road tables made from Taiwan's postal sections, and the
// postal-section function over them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "DemoPostal.h"
#include "postal/H4GetSec00.h"
#include "xbase/CodePage.h"

namespace {

std::string big5(const std::string& utf8) {
  return xb::codepage::fromUtf8(utf8, xb::CodePageId::Cp950);
}

std::string value(const systables::Row& row, const std::string& field) {
  for (const auto& [name, v] : row.values)
    if (name == field) return v;
  return {};
}

class PostalDataTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "postal-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) dir = pattern;
    systables::CreateSystemTable(dir, "CT2_MAST");
    systables::CreateSystemTable(dir, "ROD_MAST");
    systables::FillPostalTables(dir, TEMPLE_POSTAL_SECTIONS);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static inline std::string dir;
};

TEST_F(PostalDataTest, EveryDistrictIsATownOfItsOwnAndEverySectionHasOneSectionRow) {
  const auto districts = systables::ReadDistricts(TEMPLE_POSTAL_SECTIONS);
  ASSERT_EQ(districts.size(), 371u);
  const systables::PostalRows rows = systables::MakePostalRows(districts);
  std::set<std::string> townNames, sections;
  std::map<std::string, int> sectionRows;
  int counties = 0, towns = 0;
  for (const systables::Row& r : rows.ct2) {
    // Whole characters within the widths of CTY_AL and CTY_NA.
    EXPECT_EQ(big5(value(r, "CTY_AL")).size(), 4u) << value(r, "CTY_AL");
    EXPECT_LE(big5(value(r, "CTY_NA")).size(), 12u) << value(r, "CTY_NA");
    if (value(r, "IS_SEC") == "1") ++sectionRows[value(r, "SEC_NO")];
    if (value(r, "IS_CTY") == "1") {
      ++counties;
    } else if (value(r, "STD_AL") != "") {
      ++towns;
      EXPECT_TRUE(townNames.insert(value(r, "STD_AL")).second) << value(r, "STD_AL");
      EXPECT_EQ(value(r, "STD_AL"), value(r, "CTY_AL"));
    }
  }
  for (const auto& d : districts) sections.insert(d.section);
  EXPECT_EQ(counties, 22);
  EXPECT_EQ(towns, 371);
  EXPECT_EQ(sectionRows.size(), sections.size());
  for (const auto& [section, count] : sectionRows) EXPECT_EQ(count, 1) << section;
  EXPECT_EQ(rows.rod.size(), 371 * systables::DemoRoads().size());
}

TEST_F(PostalDataTest, TownsAndSectionsAsAClerkTypesThem) {
  struct Case {
    const char* town;
    const char* road;
    const char* section;
  };
  const Case cases[] = {
      {"中正", "中山路", "100"},  // 臺北市中正區, the first of its name
      {"基正", "中山路", "202"},  // 基隆市中正區, named after its county
      {"東區", "民生路", "300"},  // 新竹市東區, one of three towns of section 300
      {"嘉東", "民生路", "600"}, {"那瑪", "光復路一段", "849"},  // 高雄市那瑪夏區
      {"釣魚", "中正路", "290"}, {"北市", "中山路", ""},         // a county has no roads of its own
      {"中正", "中華路", ""},                                    // a road the table does not hold
  };
  for (const Case& c : cases)
    EXPECT_EQ(postal::H4GetSec00(dir, big5(c.town), big5(c.road), "", "", "1", ""), c.section)
        << c.town << " " << c.road;
}

}  // namespace
