// The household window over real tables: a household entered with its
// representative, three members and two standing rituals, found again after
// a restart by name and by telephone, modified, queried by number and
// deleted with its members and rituals.
#include <QListWidget>

#include "HouseholdTestSupport.h"
#include "forms/TFLO_MASTA.h"
#include "forms/TFLO_MASTD.h"
#include "forms/TFLO_MASTSearch.h"

using namespace formstest;
using framework::TFBaseForm7;

namespace {

class HouseholdWindow : public HouseholdTest {};

// Chooses the rituals with these codes in the dual list.
std::function<int(QDialog&)> chooseRituals(QStringList codes) {
  return [codes](QDialog& d) {
    auto& dual = dynamic_cast<forms::TFLO_MASTA&>(d);
    dual.FormActivate();
    for (int i = 0; i < dual.SrcList->count(); ++i)
      dual.SrcList->item(i)->setSelected(
          codes.contains(forms::TFLO_MASTA::NameOf(dual.SrcList->item(i)->text())));
    dual.IncludeBtnClick();
    return int(QDialog::Accepted);
  };
}

// Types into a search dialog and takes the row it stands on.
std::function<int(QDialog&)> search(QString typed) {
  return [typed](QDialog& d) {
    auto& s = dynamic_cast<forms::TFLO_MASTSearch&>(d);
    s.DBEdit1->setText(typed);
    s.DBEdit1Change(typed);
    return s.Button1->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
  };
}

TEST_F(HouseholdWindow, AHouseholdLivesThroughAddRestartSearchModifyAndDelete) {
  start();
  EXPECT_EQ(w->windowTitle(), q("信徒基本資料"));
  w->A_ADD->trigger();
  settle();
  EXPECT_EQ(shown("FLO_NO"), q("自動給號"));  // the placeholder until the save
  typeInto(w->EditOf(q("FLO_NA")), q("林美華"));
  typeInto(w->EditOf(q("TEL_NO1")), q("0227771234"));
  // The name made the representative's row, not yet posted.
  ASSERT_EQ(w->cdsDetail.State(), ds::DataSetState::Insert);
  EXPECT_EQ(member("SEQ_NO").AsString(), q("01"));
  EXPECT_EQ(member("REL_C").AsString().trimmed(), q("本人"));
  EXPECT_EQ(member("MEB_NA").AsString().trimmed(), q("林美華"));
  ASSERT_TRUE(typeCell("BIR_DAY", q("0650312")));  // 1976-03-12 in the ROC form

  appendMember();
  EXPECT_EQ(member("SEQ_NO").AsString(), q("02"));
  ASSERT_TRUE(typeCell("REL_C", q("子女")));
  ASSERT_TRUE(typeCell("MEB_NA", q("林志明")));
  ASSERT_TRUE(typeCell("BIR_DAY", q("089/06/15")));
  appendMember();
  ASSERT_TRUE(typeCell("MEB_NA", q("林小芳")));
  ASSERT_TRUE(typeCell("BIR_DAY", q("1090523")));  // in the leap fourth month of 2020
  ASSERT_TRUE(typeCell("LUN_TIM", q("C.亥")));
  appendMember();
  ASSERT_TRUE(typeCell("MEB_NA", q("林阿公")));
  // Born on the 12th day of the twelfth lunar month of the rabbit year 1939,
  // in the hour 子: found through the lunar-birthday dialog.
  dialog = [](QDialog& d) {
    auto& lunar = dynamic_cast<forms::TFLO_MASTD&>(d);
    EXPECT_EQ(lunar.DBEdit1->text(), q("林阿公"));
    lunar.ComboBox1->setCurrentIndex(3);
    const int age = lunar.ComboBox2->findText(q("87"));
    EXPECT_GE(age, 0);
    lunar.ComboBox2->setCurrentIndex(age);
    lunar.ComboBox3->setCurrentIndex(11);
    lunar.ComboBox4->setCurrentIndex(11);
    lunar.ComboBox5->setCurrentIndex(0);
    lunar.Button1Click();
    return lunar.result();
  };
  w->edtColorButton3->click();
  EXPECT_EQ(member("BIR_DAY").AsString(), q("19400120"));  // the next solar year
  EXPECT_EQ(member("LUN_YEAR").AsString(), q("己卯"));
  EXPECT_EQ(member("LUN_TIM").AsString(), q("1"));

  w->PageControl1->setCurrentWidget(w->TabSheet2);
  dialog = chooseRituals({q("0001"), q("0003")});
  w->edtButton4->click();
  settle();
  EXPECT_EQ(w->cdsDetail1.RecordCount(), 2);
  EXPECT_EQ(w->edtGrid3->Model().data(w->edtGrid3->Model().index(0, 0)).toString(), q("光明燈"));

  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  w->A_EXIT->trigger();

  // The counter gave 1, taken by the household already stored: then 2.
  EXPECT_EQ(rows("FLO_MAST", "FLO_MAST", {"FLO_NO", "FLO_NA", "FLO_NA5", "TEL_NO1"}),
            (std::vector<std::string>{"000001 陳大文 陳大文 0223456789",
                                      "000002 林美華 林美華 0227771234"}));
  EXPECT_EQ(
      rows("MEB_MAST", "MEB_MAST",
           {"FLO_NO", "SEQ_NO", "REL_C", "MEB_NA", "BIR_DAY", "LUN_YEAR", "LUN_MON", "LUN_DAY",
            "AN_C", "LEAP_MON", "LUN_TIM"}),
      (std::vector<std::string>{"000001 01 本人 陳大文       ", "000001 02 子女 陳小明       ",
                                "000002 01 本人 林美華 19760312 丙辰 02 12 5  ",
                                "000002 02 子女 林志明 20000615 庚辰 05 14 5  ",
                                "000002 03  林小芳 20200523 庚子 04 01 1 1 C",
                                "000002 04  林阿公 19400120 己卯 12 12 4  1"}));
  EXPECT_EQ(rows("FSS_MAST", "FSS_MAST", {"FLO_NO", "SES_NO"}),
            (std::vector<std::string>{"000001 0001", "000002 0001", "000002 0003"}));

  // After a restart: found by name, then by telephone.
  stop();
  start();
  EXPECT_EQ(shown("FLO_NO"), q("000001"));
  dialog = search(q("林美"));
  w->A_INQNA->trigger();
  settle();
  EXPECT_EQ(shown("FLO_NO"), q("000002"));
  EXPECT_EQ(w->cdsDetail.RecordCount(), 4);
  w->A_HED->trigger();
  settle();
  dialog = search(q("022777"));
  w->A_INQTEL1->trigger();
  settle();
  EXPECT_EQ(shown("FLO_NA"), q("林美華"));

  // Modified: a second telephone and a fifth member.
  w->A_MOD->trigger();
  typeInto(w->EditOf(q("TEL_NO2")), q("0911222333"));
  appendMember();
  EXPECT_EQ(member("SEQ_NO").AsString(), q("05"));
  ASSERT_TRUE(typeCell("MEB_NA", q("林小弟")));
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(w->Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(rows("MEB_MAST", "MEB_MAST", {"FLO_NO", "SEQ_NO", "MEB_NA"}).back(),
            "000002 05 林小弟");
  EXPECT_EQ(rows("FLO_MAST", "FLO_MAST", {"FLO_NO", "TEL_NO2"}).back(), "000002 0911222333");

  // Queried by number.
  w->A_INQ->trigger();
  typeInto(w->EditOf(q("FLO_NO")), q("000001"));
  save();
  EXPECT_EQ(w->Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(shown("FLO_NA"), q("陳大文"));

  // Deleted with its members and rituals in one apply.
  w->A_TAL->trigger();
  settle();
  ASSERT_EQ(shown("FLO_NO"), q("000002"));
  w->A_DEL->trigger();
  settle();
  EXPECT_EQ(rows("FLO_MAST", "FLO_MAST", {"FLO_NO"}), std::vector<std::string>{"000001"});
  EXPECT_EQ(rows("MEB_MAST", "MEB_MAST", {"FLO_NO", "SEQ_NO"}),
            (std::vector<std::string>{"000001 01", "000001 02"}));
  EXPECT_EQ(rows("FSS_MAST", "FSS_MAST", {"FLO_NO", "SES_NO"}),
            std::vector<std::string>{"000001 0001"});
}

}  // namespace
