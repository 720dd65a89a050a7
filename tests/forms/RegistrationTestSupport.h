#pragma once
// What the registration window tests share: a data folder with a household
// of four members (one with stored lunar data and birth hour), rituals and
// staff, the data module over it (its counters, as in the program), and the
// window made the way the main window makes it, its dialogs played by the
// test.
#include <QListWidget>

#include "FormsTestSupport.h"
#include "data/TDMAIN.h"
#include "forms/TREG_MAST.h"
#include "forms/TREG_MASTA.h"
#include "framework/TWINLIST.h"

namespace formstest {

class RegistrationTest : public WindowTest {
 protected:
  RegistrationTest() {
    db.SetDatabaseName(cb4test::uniqueName());
    create("SYS_MAST", {{{{"SEQ_NO", "001"}, {"CUS_STR", "松濤寺"}}}});
    create("AUT_MAST");
    create("SES_MAST", {{{{"SES_NO", "0001"}, {"SES_NA", "新春祈福"}}},
                        {{{"SES_NO", "0002"}, {"SES_NA", "中元普渡"}}}});
    create("EMP_MAST", {{{{"EMP_NO", "001"}, {"EMP_NA", "林淑芬"}}},
                        {{{"EMP_NO", "002"}, {"EMP_NA", "黃志明"}}}});
    create("FLO_MAST", {{{{"FLO_NO", "000001"}, {"FLO_NA", "陳大文"}, {"FLO_NA5", "陳大文"}}},
                        {{{"FLO_NO", "000002"}, {"FLO_NA", "林美華"}, {"FLO_NA5", "林美華"}}}});
    create("MEB_MAST", {{{{"FLO_NO", "000001"},
                          {"SEQ_NO", "01"},
                          {"MEB_NA", "陳大文"},
                          {"BIR_DAY", "19650312"},
                          {"LUN_YEAR", "乙巳"},
                          {"LUN_MON", "02"},
                          {"LUN_DAY", "10"},
                          {"AN_C", "6"},
                          {"LUN_TIM", "C"}}},
                        {{{"FLO_NO", "000001"}, {"SEQ_NO", "02"}, {"MEB_NA", "陳小明"}}},
                        {{{"FLO_NO", "000001"}, {"SEQ_NO", "03"}, {"MEB_NA", "陳美玲"}}},
                        {{{"FLO_NO", "000001"}, {"SEQ_NO", "04"}, {"MEB_NA", "陳阿嬤"}}},
                        {{{"FLO_NO", "000002"}, {"SEQ_NO", "01"}, {"MEB_NA", "林美華"}}}});
    create("REG_MAST");
    create("RE1_MAST");
  }

  // The program's start: the data module, then the window.
  void start() {
    module = std::make_unique<data::TDMAIN>(QStringList{QString::fromStdString(folder.path())},
                                            QString());
    services.nextSeqNo = [this](const QString& name, const QString& day) {
      ++counterDraws;
      return module->NextSeqNo(name, day);
    };
    w = std::make_unique<forms::TREG_MAST>(services, &desktop);
    w->Calendar = &calendar;
    w->Today = [] { return QDate(2025, 6, 1); };
    w->ShowModal = [this](QDialog& d) { return dialog ? dialog(d) : int(QDialog::Rejected); };
    show(*w);
  }
  void stop() {
    w.reset();
    module.reset();
  }
  ~RegistrationTest() override { stop(); }

  void save() {
    w->A_WRT->trigger();
    settle();
  }
  ds::Field& person(const char* name) { return w->cdsDetail.FieldByName(q(name)); }
  ds::Field& registration(const char* name) { return w->cdsMaster.FieldByName(q(name)); }

  // A new person row, as the grid's "新增一列" makes it.
  void appendPerson() {
    w->edtGRID2->setFocus();
    w->B_APPEND->trigger();
    settle();
  }
  // Types a cell of the current person row through the grid.
  bool typeCell(const char* field, const QString& text) {
    return WindowTest::typeCell(*w->edtGRID2, field, text);
  }

  // Plays the picker: types the start of a key and chooses the row found.
  static std::function<int(QDialog&)> pickTyped(QString typed) {
    return [typed](QDialog& d) {
      auto& p = dynamic_cast<framework::TWINLIST&>(d);
      p.DBGrid1KeyPress(typed);
      p.A_CHOExecute();
      return p.result();
    };
  }
  // Plays the member picker: moves these names to the chosen list and
  // those back, then OK.
  static std::function<int(QDialog&)> chooseMembers(QStringList add, QStringList remove = {}) {
    return [add, remove](QDialog& d) {
      auto& dual = dynamic_cast<forms::TREG_MASTA&>(d);
      dual.show();  // as the user sees it: the lists as the window filled them
      for (auto [list, names] : {std::pair{dual.SrcList, add}, std::pair{dual.DstList, remove}}) {
        for (int i = 0; i < list->count(); ++i)
          list->item(i)->setSelected(names.contains(list->item(i)->text()));
        list == dual.SrcList ? dual.IncludeBtnClick() : dual.ExcludeBtnClick();
      }
      dual.hide();
      // The window the picker came from is active again, as after exec().
      if (QWidget* owner = dual.parentWidget()) {
        owner->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(owner->window()));
      }
      return int(QDialog::Accepted);
    };
  }

  std::vector<std::string> persons() {
    return rows("RE1_MAST", "RE1_MAST",
                {"REG_NO", "SEQ_NO", "MEB_NA", "BIR_DAY", "LUN_YEAR", "LUN_MON", "LUN_DAY", "AN_C",
                 "LUN_TIM"});
  }
  std::vector<std::string> counters() {
    return rows("AUT_MAST", "AUT_MAST", {"AUT_NO", "AUT_DAY", "SEQ_NO"});
  }

  cal::LunarCalendar calendar;
  std::unique_ptr<data::TDMAIN> module;
  std::unique_ptr<forms::TREG_MAST> w;
  std::function<int(QDialog&)> dialog;  // plays the user in the dialog shown next
  int counterDraws = 0;
};

}  // namespace formstest
