// The address entry of the household and staff windows over the town and
// road tables made from Taiwan's postal sections: the section a typed town
// gives, the three pickers, the postal-section function after a change of
// road or house number, and the household window's own checks.
#include "DemoPostal.h"
#include "HouseholdTestSupport.h"
#include "forms/TEMP_MAST.h"
#include "framework/TWINLIST.h"

using namespace formstest;
using framework::TFBaseForm7;

namespace {

enum class Kind { Household, Staff };

// One window being typed into, whichever it is.
struct Entry {
  TFBaseForm7* window;
  forms::AddressEntry* address;
  std::function<wdg::DBEdit*(const char*)> edit;
  QPushButton* button[3];
};

class AddressEntryTest : public HouseholdTest {
 protected:
  AddressEntryTest() {
    create("EMP_MAST", {{{{"EMP_NO", "001"}, {"EMP_NA", "林淑芬"}, {"SEX_C", "2"}}}});
    systables::FillPostalTables(folder.path(), TEMPLE_POSTAL_SECTIONS);
    // Another abbreviation of a town: its roads are kept under the standard one.
    systables::AppendRows(folder.path(), "CT2_MAST",
                          {{{{"SEC_NO", "100"},
                             {"CTY_AL", "北中"},
                             {"CTY_NA", "臺北市中正區"},
                             {"STD_AL", "中正"}}}});
  }
  ~AddressEntryTest() override { staff.reset(); }

  // The window in add mode, a household's name typed.
  Entry open(Kind kind) {
    const auto playUser = [this](QDialog& d) {
      return dialog ? dialog(d) : int(QDialog::Rejected);
    };
    if (kind == Kind::Household) {
      start();
      w->A_ADD->trigger();
      settle();
      enter(w->EditOf(q("FLO_NA")), "林美華");
      forms::TFLO_MAST* h = w.get();
      return {h,
              &h->Address,
              [h](const char* f) { return h->EditOf(q(f)); },
              {h->Address.edtButton1, h->Address.edtButton2, h->Address.edtButton3}};
    }
    // The program's connection comes with its data module.
    module = std::make_unique<data::TDMAIN>(QStringList{QString::fromStdString(folder.path())},
                                            QString());
    staff = std::make_unique<forms::TEMP_MAST>(services, &desktop);
    staff->ShowModal = playUser;
    show(*staff);
    staff->A_ADD->trigger();
    settle();
    forms::TEMP_MAST* s = staff.get();
    return {s,
            &s->Address,
            [s](const char* f) { return s->EditOf(q(f)); },
            {s->Address.edtButton1, s->Address.edtButton2, s->Address.edtButton3}};
  }
  void close() {
    staff.reset();
    stop();
  }

  // Types a value into an edit as the clerk does and leaves it; the error
  // the field raised, if any.
  static std::string enter(wdg::DBEdit* edit, const char* text) {
    typeInto(edit, q(text));
    try {
      edit->StoreText();
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  static std::string enter(const Entry& e, const char* field, const char* text) {
    return enter(e.edit(field), text);
  }
  static QString value(const Entry& e, const char* field) {
    return e.window->cdsMaster.FieldByName(q(field)).AsString().trimmed();
  }
  static QString value(data::TCB4Table& t, const char* field) {
    return t.FieldByName(q(field)).AsString().trimmed();
  }

  // The picker's rows as "field field" texts; its cursor stays.
  static QStringList rowsOf(data::TCB4Table& t, const char* field1, const char* field2) {
    const ds::Bookmark at = t.GetBookmark();
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) out << value(t, field1) + u' ' + value(t, field2);
    t.GotoBookmark(at);
    return out;
  }
  static QStringList titles(framework::TWINLIST& picker) {
    QStringList out;
    for (const grid::GridColumn& c : picker.DBGrid1->Columns()) out << c.Title;
    return out;
  }

  // Plays the user in the next picker: looks at it, then chooses the row
  // `choose` moves to (none: Esc).
  struct Seen {
    QString current;  // "field1 field2" of the row the picker opened on
    QStringList rows, titles;
    bool shownAsWinlist = false;
  };
  Seen pickNext(const char* field1, const char* field2,
                std::function<bool(data::TCB4Table&)> choose = {}) {
    auto seen = std::make_shared<Seen>();
    dialog = [=](QDialog& d) {
      auto& picker = dynamic_cast<framework::TWINLIST&>(d);
      auto& t = dynamic_cast<data::TCB4Table&>(*picker.DataSource1.DataSetOf());
      seen->shownAsWinlist = framework::WINLIST == &picker;
      seen->current = value(t, field1) + u' ' + value(t, field2);
      seen->rows = rowsOf(t, field1, field2);
      seen->titles = titles(picker);
      if (!choose || !choose(t)) return int(QDialog::Rejected);
      picker.A_CHOExecute();
      return picker.result();
    };
    lastSeen = seen;
    return {};
  }
  void click(const Entry& e, int button) {
    e.button[button - 1]->click();
    settle();
  }

  std::unique_ptr<forms::TEMP_MAST> staff;
  std::shared_ptr<Seen> lastSeen;
};

TEST_F(AddressEntryTest, ATypedTownGivesItsSectionInBothWindows) {
  struct Case {
    const char* town;
    const char* section;  // after the town is typed
  };
  const Case cases[] = {
      {"金門", "890"},  // only a county row carries it
      {"中正", "100"},  // only a town row
      {"竹市", "100"},  // a county row and a section row: the section stays
      {"無此", "100"},  // unknown: the section stays
      {"基正", "202"},
  };
  for (Kind kind : {Kind::Household, Kind::Staff}) {
    SCOPED_TRACE(kind == Kind::Household ? "household" : "staff");
    Entry e = open(kind);
    for (const Case& c : cases) {
      EXPECT_EQ(enter(e, "CTY_AL", c.town), "") << c.town;
      EXPECT_EQ(value(e, "SEC_NO"), q(c.section)) << c.town;
      EXPECT_EQ(value(e, "CTY_AL"), q(c.town));
    }
    close();
  }
}

TEST_F(AddressEntryTest, TheTownPickerOpensNearTheTypedTownAndSetsTownAndSection) {
  Entry e = open(Kind::Household);
  enter(e, "CTY_AL", "基正");
  ASSERT_EQ(value(e, "SEC_NO"), q("202"));

  // Cancel changes nothing.
  pickNext("CTY_AL", "CTY_NA");
  click(e, 1);
  EXPECT_TRUE(lastSeen->shownAsWinlist);
  EXPECT_EQ(lastSeen->titles, (QStringList{q("區域"), q("縣市名稱")}));
  EXPECT_EQ(lastSeen->current, q("基正 基隆市中正區"));
  EXPECT_EQ(value(e, "SEC_NO"), q("202"));
  EXPECT_EQ(value(e, "CTY_AL"), q("基正"));
  EXPECT_EQ(framework::WINLIST, nullptr);

  enter(e, "CTY_AL", "板");
  EXPECT_EQ(value(e, "SEC_NO"), q("202"));
  pickNext("CTY_AL", "CTY_NA", [](data::TCB4Table& t) {
    // The section row of 300 that carries the county's abbreviation.
    return t.Locate(q("CTY_AL;IS_SEC"), QVariantList{q("竹市"), q("1")}, {});
  });
  click(e, 1);
  EXPECT_EQ(lastSeen->current, q("板橋 新北市板橋區"));  // the nearest town
  EXPECT_EQ(lastSeen->rows.size(), 396);                 // every row of the town table
  EXPECT_EQ(value(e, "CTY_AL"), q("竹市"));
  EXPECT_EQ(value(e, "SEC_NO"), q("300"));
  EXPECT_FALSE(e.address->cb4CT2_MAST.RangeActive());
  EXPECT_EQ(e.edit("CTY_AL")->text(), q("竹市"));

  save();
  EXPECT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(rows("FLO_MAST", "FLO_MAST", {"FLO_NA", "CTY_AL", "SEC_NO"}).back(), "林美華 竹市 300");
}

TEST_F(AddressEntryTest, TheRoadPickerListsTheSectionsRoadsOrTheTownsRoads) {
  // In the order of their Big5 bytes.
  const QStringList fourRoads{q("中山路"), q("中正路"), q("民生路"), q("光復路一段")};
  const auto withSection = [&](const char* section) {
    QStringList out;
    for (const QString& r : fourRoads) out << q(section) + u' ' + r;
    return out;
  };
  const auto withTown = [&](const char* town) {
    QStringList out;
    for (const QString& r : fourRoads) out << q(town) + u' ' + r;
    return out;
  };
  struct Case {
    Kind kind;
    const char* town;
    const char* section;  // typed after the town; empty: none
    const char* road;     // typed before the picker opens
    const char* field1;   // the picker's first column
    QStringList rows;     // the picker's rows
    const char* current;  // the row it opens on
    QStringList titles;
  };
  const QStringList bySection{q("郵區"), q("路段街")}, byTown{q("縣市鄉鎮"), q("路街名稱")};
  const Case cases[] = {
      // Three towns share 300: one line per section and road.
      {Kind::Household, "竹市", "300", "民", "SEC_NO", withSection("300"), "300 民生路", bySection},
      {Kind::Household, "中山", "104", "", "SEC_NO", withSection("104"), "104 中山路", bySection},
      {Kind::Staff, "中山", "104", "光復", "SEC_NO", withSection("104"), "104 光復路一段",
       bySection},
      // No section: the roads of the town, found through its standard
      // abbreviation.
      {Kind::Household, "北中", "", "民生", "CTY_AL", withTown("中正"), "中正 民生路", byTown},
      {Kind::Staff, "苓雅", "", "", "CTY_AL", withTown("苓雅"), "苓雅 中山路", byTown},
      // A section shorter than three characters (the staff window takes any).
      {Kind::Staff, "大安", "10", "中正", "CTY_AL", withTown("大安"), "大安 中正路", byTown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.town) + " " + c.section + " " + c.road);
    Entry e = open(c.kind);
    enter(e, "CTY_AL", c.town);
    // The town gave a section: the case's own stands.
    e.window->cdsMaster.FieldByName(q("SEC_NO")).SetAsString(q(c.section));
    if (*c.road) enter(e, "ROAD", c.road);
    pickNext(c.field1, "ROAD", [](data::TCB4Table& t) {
      t.Last();
      return true;
    });
    click(e, 2);
    EXPECT_EQ(lastSeen->rows, c.rows);
    EXPECT_EQ(lastSeen->current, q(c.current));
    EXPECT_EQ(lastSeen->titles, c.titles);
    EXPECT_EQ(value(e, "ROAD"), q("光復路一段"));  // the last road chosen
    EXPECT_EQ(value(e, "CTY_AL"), q(c.town));
    if (c.field1 == std::string("CTY_AL")) {
      EXPECT_FALSE(e.address->cb4ROD_MAST.RangeActive());
    }
    close();
  }
}

TEST_F(AddressEntryTest, TheSectionPickerListsPostalSectionsAndLeavesTheTown) {
  Entry e = open(Kind::Household);
  enter(e, "CTY_AL", "中正");
  ASSERT_EQ(value(e, "SEC_NO"), q("100"));
  pickNext("SEC_NO", "CTY_AL",
           [](data::TCB4Table& t) { return t.Locate(q("SEC_NO"), q("106"), {}); });
  click(e, 3);
  EXPECT_EQ(lastSeen->titles, (QStringList{q("郵區"), q("地名")}));
  EXPECT_EQ(lastSeen->current, q("100 中正"));
  // One row per postal section, none of the county or shared-town rows.
  EXPECT_EQ(lastSeen->rows.size(), 368);
  EXPECT_TRUE(lastSeen->rows.contains(q("300 竹市")));
  EXPECT_FALSE(lastSeen->rows.contains(q("300 東區")));
  EXPECT_FALSE(e.address->cb4CT2_MAST.RangeActive());
  EXPECT_EQ(value(e, "SEC_NO"), q("106"));
  EXPECT_EQ(value(e, "CTY_AL"), q("中正"));

  // 106 is 大安's, whose sections begin with the same digit as 中正's.
  save();
  EXPECT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  w->A_EXIT->trigger();
  settle();
  w->A_TAL->trigger();
  settle();
  ASSERT_EQ(shown("FLO_NA"), q("林美華"));
  // Out of editing the town edit shows the section's town.
  EXPECT_EQ(shown("CTY_AL"), q("臺北市大安區"));
  EXPECT_EQ(household("CTY_AL").AsString().trimmed(), q("中正"));
}

TEST_F(AddressEntryTest, PickersOpenOnTheNearestKeyOfAnUnknownTownSectionOrRoad) {
  struct Case {
    const char* field;
    const char* typed;
    int button;
    const char* field1;
    const char* field2;
    const char* current;
  };
  const Case cases[] = {
      {"CTY_AL", "基", 1, "CTY_AL", "CTY_NA", "基山 基隆市中山區"},
      {"SEC_NO", "101", 3, "SEC_NO", "CTY_AL", "103 大同"},
      {"SEC_NO", "999", 3, "SEC_NO", "CTY_AL", "983 富里"},  // past the last: the last
      {"ROAD", "中和", 2, "CTY_AL", "ROAD", "大安 民生路"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    Entry e = open(Kind::Staff);
    enter(e, "CTY_AL", "大安");
    e.window->cdsMaster.FieldByName(q("SEC_NO")).SetAsString(QString());
    enter(e, c.field, c.typed);
    pickNext(c.field1, c.field2);
    click(e, c.button);
    EXPECT_EQ(lastSeen->current, q(c.current));
    close();
  }
}

TEST_F(AddressEntryTest, PickersWorkOnlyWhileADomesticAddressIsEdited) {
  Entry e = open(Kind::Household);
  for (QPushButton* b : e.button) EXPECT_TRUE(b->isEnabled());
  enter(e, "ADDR_C", "1");
  w->ActionList1Update();
  for (QPushButton* b : e.button) EXPECT_FALSE(b->isEnabled());
  w->A_EXIT->trigger();
  settle();
  for (QPushButton* b : e.button) EXPECT_FALSE(b->isEnabled());
}

// A "..." button clicked takes the focus; browsing disables it, and the
// keys (Esc to close) would go nowhere.
TEST_F(AddressEntryTest, AfterAPickerTheFieldsEditHasTheKeys) {
  Entry e = open(Kind::Staff);
  const char* fields[] = {"CTY_AL", "ROAD", "SEC_NO"};
  for (int button = 1; button <= 3; ++button) {
    pickNext("SEC_NO", "CTY_AL", [](data::TCB4Table&) { return true; });
    QTest::mouseClick(e.button[button - 1], Qt::LeftButton);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), e.edit(fields[button - 1])) << button;
  }
  staff->A_EXIT->trigger();
  settle();
  ASSERT_EQ(staff->Mode(), TFBaseForm7::Browse);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(staff->isAncestorOf(focus));
}

TEST_F(AddressEntryTest, TheSectionFunctionIsAskedOncePerChangeOfRoadOrNumber) {
  for (Kind kind : {Kind::Household, Kind::Staff}) {
    SCOPED_TRACE(kind == Kind::Household ? "household" : "staff");
    const bool household = kind == Kind::Household;
    Entry e = open(kind);
    QStringList asked;
    QString answer;
    e.address->PostalSection = [&](const QString& dir, const forms::AddressParts& p) {
      EXPECT_EQ(dir.toStdString(), folder.path());
      asked << QStringList{p.ctyAl, p.road, p.lane, p.alley, p.noBgn, p.noBgn1}.join(u'|');
      return answer;
    };
    enter(e, "CTY_AL", "中正");
    enter(e, "ROAD", "中山路");  // no number yet: nothing asked
    EXPECT_TRUE(asked.isEmpty());
    answer = q("220");
    enter(e, "NO_BGN", "12");
    EXPECT_EQ(asked, QStringList{q("中正|中山路|||12|")});
    EXPECT_EQ(value(e, "SEC_NO"), q("220"));

    // Lane, alley and sub-number alone ask nothing; the next change of the
    // road takes them along.
    enter(e, "LANE", "5");
    enter(e, "ALLEY", "3");
    enter(e, "NO_BGN1", "1");
    EXPECT_EQ(asked.size(), 1);
    answer = QString();  // the function knows no section
    enter(e, "ROAD", "民生路");
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.back(), q("中正|民生路|5|3|12|1"));
    // The household keeps its section; the staff member's is cleared.
    EXPECT_EQ(value(e, "SEC_NO"), household ? q("220") : QString());

    answer = household ? q(" 106 ") : q("106");  // the household's is trimmed
    enter(e, "NO_BGN", "14");
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(value(e, "SEC_NO"), q("106"));
    close();
  }
}

TEST_F(AddressEntryTest, TheRealSectionFunctionAnswersFromTheDataDirectory) {
  struct Case {
    Kind kind;
    const char* town;
    const char* road;
    const char* section;
  };
  const Case cases[] = {
      {Kind::Household, "基正", "中山路", "202"},
      {Kind::Staff, "基正", "中山路", "202"},
      {Kind::Household, "基正", "中華路", "100"},  // unknown road: the section stays
      {Kind::Staff, "基正", "中華路", ""},         // ... or is cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.road) + (c.kind == Kind::Household ? " household" : " staff"));
    Entry e = open(c.kind);
    enter(e, "CTY_AL", c.town);
    enter(e, "NO_BGN", "8");
    // Another town's section, which an answer replaces.
    e.window->cdsMaster.FieldByName(q("SEC_NO")).SetAsString(q("100"));
    enter(e, "ROAD", c.road);
    EXPECT_EQ(value(e, "SEC_NO"), q(c.section));
    close();
  }
}

TEST_F(AddressEntryTest, TheHouseholdWindowRefusesAnUnknownSectionTheStaffWindowStoresIt) {
  Entry e = open(Kind::Household);
  enter(e, "SEC_NO", "106");
  EXPECT_EQ(enter(e, "SEC_NO", "101"), "Operation aborted");
  EXPECT_EQ(value(e, "SEC_NO"), q("106"));
  EXPECT_EQ(lastMessage(*w), q("查無此代號。郵遞區號"));
  EXPECT_EQ(lastStatusColor(*w), QColor(255, 0, 0));
  close();

  e = open(Kind::Staff);
  enter(e, "EMP_NO", "002");
  enter(e, "EMP_NA", "陳志明");
  enter(e, "CTY_AL", "中正");
  EXPECT_EQ(enter(e, "SEC_NO", "999"), "");
  staff->A_WRT->trigger();
  settle();
  EXPECT_EQ(lastStatus(*staff), q("存檔完成ＯＫ！"));
  EXPECT_EQ(rows("EMP_MAST", "EMP_MAST", {"EMP_NO", "CTY_AL", "SEC_NO"}).back(), "002 中正 999");
}

TEST_F(AddressEntryTest, AHouseholdOfAnotherRegionsSectionIsNotPosted) {
  struct Case {
    const char* town;
    const char* section;
    bool posted;
  };
  const Case cases[] = {
      {"中正", "202", false},                         // 基隆's section for a 臺北 town
      {"中正", "300", false}, {"基正", "220", true},  // same leading digit: passes
      {"中正", "106", true},  {"無此", "890", true},  // a town the table does not hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.town) + " " + c.section);
    Entry e = open(Kind::Household);
    enter(e, "CTY_AL", c.town);
    enter(e, "SEC_NO", c.section);
    save();
    if (c.posted) {
      EXPECT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
      EXPECT_EQ(rows("FLO_MAST", "FLO_MAST", {"CTY_AL", "SEC_NO"}).back(),
                std::string(c.town) + " " + c.section);
    } else {
      EXPECT_EQ(lastMessage(*w), q("【郵遞區號】和【縣市鄉鎮】不符！"));
      EXPECT_EQ(QApplication::focusWidget(), e.edit("SEC_NO"));
      EXPECT_EQ(w->Mode(), TFBaseForm7::Add);
      EXPECT_EQ(rows("FLO_MAST", "FLO_MAST", {"FLO_NO"}).size(), 1u);
    }
    close();
  }

  // The staff window posts whatever the two hold.
  Entry e = open(Kind::Staff);
  enter(e, "EMP_NO", "002");
  enter(e, "EMP_NA", "陳志明");
  enter(e, "CTY_AL", "中正");
  enter(e, "SEC_NO", "202");
  staff->A_WRT->trigger();
  settle();
  EXPECT_EQ(lastStatus(*staff), q("存檔完成ＯＫ！"));
}

}  // namespace
