// The one-line address of the printouts from the stored parts and the town
// table's postal-section rows.
#include <gtest/gtest.h>

#include "DemoPostal.h"
#include "TableTestSupport.h"
#include "data/TgetAddr.h"

using namespace cb4test;

namespace {

struct Parts {
  const char* secNo;
  const char* road;
  const char* lane;
  const char* alley;
  const char* noBgn;
  const char* noBgn1;
  const char* flRoom;
  const char* expected;
};

class GetAddrTest : public TableTest {
 protected:
  GetAddrTest() {
    create("CT2_MAST",
           {{{{"SEC_NO", "100"}, {"CTY_AL", "北市"}, {"CTY_NA", "臺北市"}, {"IS_CTY", "1"}}},
            {{{"SEC_NO", "100"}, {"CTY_AL", "中正"}, {"CTY_NA", "臺北市中正區"}, {"IS_SEC", "1"}}},
            // A town row only: no postal-section row names the section.
            {{{"SEC_NO", "200"}, {"CTY_AL", "仁愛"}, {"CTY_NA", "基隆市仁愛區"}}},
            // A name that fills the field with double-byte characters.
            {{{"SEC_NO", "901"}, {"CTY_AL", "三地"}, {"CTY_NA", "屏東三地門鄉"}, {"IS_SEC", "1"}}},
            {{{"SEC_NO", "999"}, {"CTY_AL", "舊鄉"}, {"CTY_NA", "已刪除的鄉"}, {"IS_SEC", "1"}},
             true}});
  }

  QString compose(const Parts& p) {
    data::TgetAddr a(db.DatabaseName());
    a.SetSecNo(QString::fromUtf8(p.secNo));
    a.SetRoad(QString::fromUtf8(p.road));
    a.SetLane(QString::fromUtf8(p.lane));
    a.SetAlley(QString::fromUtf8(p.alley));
    a.SetNoBgn(QString::fromUtf8(p.noBgn));
    a.SetNoBgn1(QString::fromUtf8(p.noBgn1));
    a.SetFlRoom(QString::fromUtf8(p.flRoom));
    a.BuildAddress();
    return a.Address;
  }
};

TEST_F(GetAddrTest, ComposesTheStoredParts) {
  const Parts cases[] = {
      {"100", "重慶南路一段", "5", "", "12", "1", "3樓", "臺北市中正區重慶南路一段5巷12之1號3樓"},
      {"", "", "", "", "", "", "", ""},
      {"100", "", "", "", "", "", "", "臺北市中正區"},
      {"", "", "", "", "", "7", "", ""},  // a sub-number alone: no 之, no 號
      {"", "民權路", "", "", "", "2", "", "民權路"},
      {"", "中山路", "3", "8", "", "", "", "中山路3巷8弄"},
      {"", "中山路", "", "8", "45", "", "", "中山路8弄45號"},
      // Digits stay as typed, half or full width.
      {"100", "博愛路", "１２", "", "３", "２", "五樓之一",
       "臺北市中正區博愛路１２巷３之２號五樓之一"},
      // A section without its postal-section row, or unknown: no town.
      {"200", "愛一路", "", "", "1", "", "", "愛一路1號"},
      {"555", "愛一路", "", "", "1", "", "", "愛一路1號"},
      {"999", "愛一路", "", "", "1", "", "", "愛一路1號"},
      // Full-width names and floors come out whole.
      {"901", "三地門巷道", "", "", "", "", "十二樓之三甲室",
       "屏東三地門鄉三地門巷道十二樓之三甲室"},
  };
  for (const Parts& p : cases) EXPECT_EQ(compose(p), QString::fromUtf8(p.expected)) << p.expected;
}

TEST_F(GetAddrTest, TheTownTableIsOpenOnlyWhileComposing) {
  data::TgetAddr a(db.DatabaseName());
  a.SetSecNo(QStringLiteral("100"));
  a.BuildAddress();
  a.BuildAddress();
  EXPECT_EQ(a.Address, QStringLiteral("臺北市中正區"));
  // Closed after the call: the file can be replaced by another program.
  auto exclusive = table("CT2_MAST");
  exclusive->SetExclusive(true);
  exclusive->Open();
  EXPECT_TRUE(exclusive->Active());
}

TEST_F(GetAddrTest, AKeptTownTableServesManyAddressesUntilTheComposerGoes) {
  {
    data::TgetAddr a(db.DatabaseName());
    a.KeepOpen();
    const std::pair<const char*, const char*> sections[] = {
        {"100", "臺北市中正區"}, {"901", "屏東三地門鄉"}, {"200", ""}, {"100", "臺北市中正區"}};
    for (auto [section, town] : sections) {
      a.SetSecNo(QString::fromUtf8(section));
      a.BuildAddress();
      EXPECT_EQ(a.Address, QString::fromUtf8(town)) << section;
    }
  }
  auto exclusive = table("CT2_MAST");
  exclusive->SetExclusive(true);
  exclusive->Open();
  EXPECT_TRUE(exclusive->Active());
}

TEST_F(GetAddrTest, AMissingTownTableReachesTheCaller) {
  std::filesystem::remove(folder.file("CT2_MAST.DBF"));
  data::TgetAddr a(db.DatabaseName());
  a.SetRoad(QStringLiteral("民權路"));
  EXPECT_THROW(a.BuildAddress(), ds::DatabaseError);
}

}  // namespace

TEST_F(TableTest, AddressesOverTheTownTableOfTaiwansSections) {
  create("CT2_MAST");
  create("ROD_MAST");
  systables::FillPostalTables(folder.path(), TEMPLE_POSTAL_SECTIONS);
  const std::pair<const char*, const char*> cases[] = {
      {"100", "臺北市中正區中山路1號"},
      {"300", "新竹市中山路1號"},  // a section of three towns names the city
      {"849", "高雄那瑪夏區中山路1號"},
      {"290", "釣魚臺列嶼中山路1號"},
  };
  for (const auto& [section, expected] : cases) {
    data::TgetAddr a(db.DatabaseName());
    a.SetSecNo(QString::fromUtf8(section));
    a.SetRoad(QStringLiteral("中山路"));
    a.SetNoBgn(QStringLiteral("1"));
    a.BuildAddress();
    EXPECT_EQ(a.Address, QString::fromUtf8(expected)) << section;
  }
}
