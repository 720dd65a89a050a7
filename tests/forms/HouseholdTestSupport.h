#pragma once
// What the household window tests share: a data folder with the tables the
// window opens, the data module over it (its connection and counters, as
// in the program), and the window made the way the main window makes it.
#include "FormsTestSupport.h"
#include "data/TDMAIN.h"
#include "forms/TFLO_MAST.h"

namespace formstest {

class HouseholdTest : public WindowTest {
 protected:
  HouseholdTest() {
    // The data module owns the program's connection here.
    db.SetDatabaseName(cb4test::uniqueName());
    create("SYS_MAST", {{{{"SEQ_NO", "001"}, {"CUS_STR", "松濤寺"}}}});
    create("AUT_MAST");
    create("SES_MAST", {{{{"SES_NO", "0001"}, {"SES_NA", "新春祈福"}}},
                        {{{"SES_NO", "0002"}, {"SES_NA", "中元普渡"}}},
                        {{{"SES_NO", "0003"}, {"SES_NA", "光明燈"}}}});
    create("FLO_MAST", {{{{"FLO_NO", "000001"},
                          {"FLO_NA", "陳大文"},
                          {"FLO_NA5", "陳大文"},
                          {"TEL_NO1", "0223456789"}}}});
    create("MEB_MAST",
           {{{{"FLO_NO", "000001"}, {"SEQ_NO", "01"}, {"MEB_NA", "陳大文"}, {"REL_C", "本人"}}},
            {{{"FLO_NO", "000001"}, {"SEQ_NO", "02"}, {"MEB_NA", "陳小明"}, {"REL_C", "子女"}}}});
    create("FSS_MAST", {{{{"FLO_NO", "000001"}, {"SES_NO", "0001"}}}});
    create("CT2_MAST");
    create("ROD_MAST");
  }

  // The program's start: the data module, then the window.
  void start() {
    module = std::make_unique<data::TDMAIN>(QStringList{QString::fromStdString(folder.path())},
                                            QString());
    services.nextSeqNo = [this](const QString& name, const QString& day) {
      return module->NextSeqNo(name, day);
    };
    w = std::make_unique<forms::TFLO_MAST>(services, &desktop);
    w->Calendar = &calendar;
    w->Today = [] { return QDate(2025, 6, 1); };
    w->ShowModal = [this](QDialog& d) { return dialog ? dialog(d) : int(QDialog::Rejected); };
    show(*w);
  }
  void stop() {
    w.reset();
    module.reset();
  }
  ~HouseholdTest() override { stop(); }

  void save() {
    w->A_WRT->trigger();
    settle();
  }
  ds::Field& member(const char* name) { return w->cdsDetail.FieldByName(q(name)); }
  ds::Field& household(const char* name) { return w->cdsMaster.FieldByName(q(name)); }
  QString shown(const char* field) { return w->EditOf(q(field))->text(); }
  // A new member row, as the grid's "新增一列" makes it.
  void appendMember() {
    w->PageControl1->setCurrentWidget(w->TabSheet1);
    w->edtGRID2->setFocus();
    w->B_APPEND->trigger();
    settle();
  }
  // Types a cell of the current member row through the grid.
  bool typeCell(const char* field, const QString& text) {
    return WindowTest::typeCell(*w->edtGRID2, field, text);
  }

  cal::LunarCalendar calendar;
  std::unique_ptr<data::TDMAIN> module;
  std::unique_ptr<forms::TFLO_MAST> w;
  std::function<int(QDialog&)> dialog;  // plays the user in the dialog shown next
};

}  // namespace formstest
