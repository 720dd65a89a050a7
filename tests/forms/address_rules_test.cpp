// The address entry's rules over the town and road tables made from
// Taiwan's postal sections, with the town table ordered as the windows open it.
#include <gtest/gtest.h>

#include <map>

#include "DemoHouseholds.h"
#include "DemoPostal.h"
#include "TableTestSupport.h"
#include "forms/AddressRules.h"

using namespace cb4test;

namespace {

class AddressRulesTest : public TableTest {
 protected:
  AddressRulesTest() {
    create("CT2_MAST");
    create("ROD_MAST");
    systables::FillPostalTables(folder.path(), TEMPLE_POSTAL_SECTIONS);
    ct2 = open("CT2_MAST", QStringLiteral("CT2_MAST"));
  }

  static QString u(const char* text) { return QString::fromUtf8(text); }

  std::unique_ptr<data::TCB4Table> ct2;
};

TEST_F(AddressRulesTest, SectionOfATypedTown) {
  forms::AddressRules rules(*ct2);
  const std::pair<const char*, const char*> cases[] = {
      {"金門", "890"},                   // only a county row: the county's first section
      {"北市", "100"}, {"中正", "100"},  // only a town row
      {"基正", "202"}, {"那瑪", "849"},
      {"竹市", ""},  // a county row and the section row of 300: no section chosen
      {"無此", ""},  // unknown
  };
  for (const auto& [town, section] : cases)
    EXPECT_EQ(rules.SectionOfTown(u(town)), u(section)) << town;
}

TEST_F(AddressRulesTest, SectionCheckAndTownName) {
  forms::AddressRules rules(*ct2);
  EXPECT_TRUE(rules.SectionExists(u("100")));
  EXPECT_TRUE(rules.SectionExists(u("300")));
  EXPECT_FALSE(rules.SectionExists(u("101")));
  EXPECT_FALSE(rules.SectionExists(u("10")));

  // The town edit shows the town of a picked section; the stored
  // abbreviation otherwise.
  EXPECT_EQ(rules.TownDisplay(u("106"), u("中正")), u("臺北市大安區"));
  EXPECT_EQ(rules.TownDisplay(u("300"), u("東區")), u("新竹市"));
  EXPECT_EQ(rules.TownDisplay(u("101"), u("中正")), u("中正"));
  EXPECT_EQ(rules.TownDisplay(QString(), u("中正")), u("中正"));
}

TEST_F(AddressRulesTest, ASectionOfAnotherTownPassesOnlyWithTheSameLeadingDigit) {
  forms::AddressRules rules(*ct2);
  struct Case {
    const char* section;
    const char* town;
    bool passes;
  };
  const Case cases[] = {
      {"100", "中正", true},  {"106", "中正", true},  // another town, same digit
      {"202", "中正", false}, {"300", "中正", false}, {"100", "基正", false},
      {"220", "基正", true},  {"999", "中正", true},  // a section the table does not hold
      {"100", "無此", true},                          // a town the table does not hold
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules.SectionMatchesTown(u(c.section), u(c.town)), c.passes)
        << c.section << " " << c.town;
}

TEST_F(AddressRulesTest, PostalSectionLookupByWindow) {
  const std::string dir = folder.path();
  forms::AddressParts known{u("基正"), u("中山路"), u("5"), {}, u("12"), {}};
  forms::AddressParts unknown{u("中正"), u("中華路"), {}, {}, u("12"), {}};
  EXPECT_EQ(forms::SectionFromLookup(dir, known, forms::BlankSection::Keep), u("202"));
  EXPECT_EQ(forms::SectionFromLookup(dir, known, forms::BlankSection::Store), u("202"));
  // A blank answer keeps the household's section and clears the staff member's.
  EXPECT_EQ(forms::SectionFromLookup(dir, unknown, forms::BlankSection::Keep), std::nullopt);
  EXPECT_EQ(forms::SectionFromLookup(dir, unknown, forms::BlankSection::Store), QString());

  EXPECT_TRUE(forms::AsksForSection(known));
  forms::AddressParts noNumber = known;
  noNumber.noBgn.clear();
  EXPECT_FALSE(forms::AsksForSection(noNumber));
  forms::AddressParts noRoad = known;
  noRoad.road.clear();
  EXPECT_FALSE(forms::AsksForSection(noRoad));
}

// The demo households live at addresses the demo town and road tables know:
// the section their town gives is theirs, the section function finds it
// from town and road, and the section check before posting passes.
TEST_F(AddressRulesTest, DemoHouseholdsLiveAtAddressesTheTablesKnow) {
  forms::AddressRules rules(*ct2);
  for (int i = 1; i <= 20; ++i) {
    const systables::Row household = systables::DemoHousehold(i);
    std::map<std::string, QString> v;
    for (const auto& [field, value] : household.values) v[field] = u(value.c_str());
    SCOPED_TRACE(v["CTY_AL"].toStdString() + " " + v["ROAD"].toStdString());
    EXPECT_EQ(rules.SectionOfTown(v["CTY_AL"]), v["SEC_NO"]);
    EXPECT_TRUE(rules.SectionMatchesTown(v["SEC_NO"], v["CTY_AL"]));
    const forms::AddressParts parts{v["CTY_AL"], v["ROAD"], {}, {}, v["NO_BGN"], {}};
    EXPECT_EQ(forms::SectionFromLookup(folder.path(), parts, forms::BlankSection::Store),
              v["SEC_NO"]);
  }
}

}  // namespace
