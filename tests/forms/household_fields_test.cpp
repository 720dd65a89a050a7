// The household window's field rules and its three mends: a cleared
// birthday clears the lunar data, the representative's name reaches the
// member's byte column whole characters at a time, and the export to the
// clipboard never clears what the user has copied there since.
#include <QClipboard>
#include <QGuiApplication>

#include "HouseholdTestSupport.h"

using namespace formstest;
using framework::TFBaseForm7;

namespace {

class HouseholdFields : public HouseholdTest {
 protected:
  HouseholdFields() { start(); }
  void modifyFirstMember() {
    w->A_MOD->trigger();
    settle();
    w->cdsDetail.First();
    w->cdsDetail.Edit();
  }
};

TEST_F(HouseholdFields, AClearedBirthdayClearsTheLunarData) {
  modifyFirstMember();
  member("BIR_DAY").SetText(q("0650312"));
  EXPECT_EQ(member("LUN_YEAR").AsString(), q("丙辰"));
  member("LUN_TIM").SetText(q("3"));
  member("BIR_DAY").SetText(QString());
  for (const char* f : {"BIR_DAY", "LUN_YEAR", "LUN_MON", "LUN_DAY", "AN_C", "LEAP_MON"})
    EXPECT_EQ(member(f).AsString().trimmed(), QString()) << f;
  EXPECT_EQ(member("LUN_TIM").AsString(), q("3"));  // never derived, never cleared
}

TEST_F(HouseholdFields, TypedTextsAreCheckedAndShownByTheirNames) {
  modifyFirstMember();
  struct Case {
    const char* field;
    const char* typed;
    const char* error;   // empty: taken
    const char* stored;  // after the typing
    const char* shown;
  };
  const Case cases[] = {
      {"BIR_DAY", "0891301", "日期有誤!", "", ""},
      {"BIR_DAY", "089/06/15", "", "20000615", "089/06/15"},
      {"LUN_MON", "7", "", "07", "07"},
      {"LUN_MON", "13", "請輸入1-12!", "07", "07"},
      {"LUN_MON", "", "請輸入數值資料!", "07", "07"},
      {"LUN_DAY", "31", "請輸入1-30!", "14", "14"},
      {"LUN_TIM", "C.亥", "", "C", "C.亥"},
      {"LUN_TIM", "D", "Operation aborted", "C", "C.亥"},
      {"AN_C", "5", "", "5", "5.龍"},
      {"LEAP_MON", "1", "", "1", "是"},
      {"LEAP_MON", "2", "Operation aborted", "1", "是"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    std::string error;
    try {
      member(c.field).SetText(q(c.typed));
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(member(c.field).AsString().trimmed(), q(c.stored));
    EXPECT_EQ(member(c.field).DisplayText(), q(c.shown));
  }
  // A refused code said why on the status line.
  EXPECT_EQ(lastMessage(*w), q("請輸入空白或1"));
}

TEST_F(HouseholdFields, TheRepresentativesNameIsCopiedWholeCharactersAtATime) {
  w->A_ADD->trigger();
  // Eight bytes hold four Big5 characters; "A" and four would cut the last.
  household("FLO_NA").SetAsString(q("A歐陽菲菲"));
  EXPECT_EQ(member("MEB_NA").AsString(), q("A歐陽菲"));
  member("REL_C").SetAsString(q("子女"));
  member("MEB_NA").SetAsString(q("歐陽明"));
  member("REL_C").SetAsString(q("本人"));  // the representative again: the name follows
  EXPECT_EQ(member("MEB_NA").AsString(), q("A歐陽菲"));
}

TEST_F(HouseholdFields, TheExportLeavesAClipboardTheUserHasFilledSince) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  w->A_TRA_OUT->trigger();
  EXPECT_EQ(clipboard->text(), q("姓名\t編號\t電話\r\n陳大文\t000001\t0223456789\r\n"));
  EXPECT_EQ(lastMessage(*w), q("已拷備至剪貼板，完成。"));
  clipboard->setText(q("信眾名冊"));
  stop();
  EXPECT_EQ(clipboard->text(), q("信眾名冊"));

  start();
  w->A_TRA_OUT->trigger();
  stop();
  EXPECT_EQ(clipboard->text(), QString());  // our own export goes with the window
}

TEST_F(HouseholdFields, AForeignAddressOpensOnlyItsOwnEdit) {
  const auto writable = [&] {
    QStringList out;
    for (wdg::DBEdit* e : w->AddressEdits())
      if (!e->isReadOnly()) out << e->Link().FieldName();
    return out;
  };
  EXPECT_EQ(writable(), QStringList());
  w->A_MOD->trigger();
  settle();
  EXPECT_EQ(writable().size(), 8);
  household("ADDR_C").SetText(q("1"));
  w->ActionList1Update();
  EXPECT_EQ(writable(), QStringList{q("E_ADDR")});
  EXPECT_EQ(household("ADDR_C").DisplayText(), q("國外"));
}

}  // namespace
