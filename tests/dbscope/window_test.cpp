// The tool's window as a user meets it: opened on a table, both grids in
// tag and natural order, the field information, the quick jump, the slots,
// the log, the action rules, F2, and every dialog's OK and Cancel.
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "KeyValueDialogs.h"
#include "QuickJump.h"
#include "ScopeTestSupport.h"
#include "TDBSCOPE6.h"
#include "TFCHO_FID.h"
#include "TFMDBSCOPE2.h"

using namespace scopetest;

namespace {

TEST(QuickJump, NextNameBeginningWithTheText) {
  const QStringList cols = {q("MEB_NA"), q("MOD_TIME1"), q("MOD_TIME"), q("CODE")};
  struct Case {
    const char* selected;
    const char* typed;
    const char* target;
  };
  const Case cases[] = {
      {"MEB_NA", "M", "MOD_TIME"},
      {"MOD_TIME", "M", "MOD_TIME1"},
      {"MOD_TIME1", "M", "MEB_NA"},
      {"CODE", "mod", "MOD_TIME"},
      {"MEB_NA", "X", ""},
      {"", "C", "CODE"},
      {"MOD_TIME1", "MOD_TIME1", "MOD_TIME1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.selected) + " " + c.typed);
    EXPECT_EQ(dbscope::QuickJumpTarget(cols, q(c.selected), q(c.typed)), q(c.target));
  }
}

TEST(ScopeLog, EmptyLinesBeepsAndTheLimit) {
  dbscope::ScopeLog log;
  int beeps = 0;
  log.Beep = [&] { ++beeps; };
  log.Add(QString(), dbscope::ScopeLog::Navy);
  log.Add(QString(), dbscope::ScopeLog::Navy);
  ASSERT_EQ(log.Lines().size(), 1u);
  log.Add(q("a"), dbscope::ScopeLog::Red);  // fills the empty line
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].color, dbscope::ScopeLog::Red);
  log.Add(q("b"), dbscope::ScopeLog::Blue);
  EXPECT_EQ(beeps, 2);
  log.Add(q("c"), dbscope::ScopeLog::Navy);
  EXPECT_EQ(beeps, 2);
  while (log.Lines().size() < 501) log.Add(q("x"), dbscope::ScopeLog::Navy);
  log.Add(q("after"), dbscope::ScopeLog::Navy);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, q("after"));
}

class Window : public testing::Test {
 protected:
  Window() {
    offscreenApp();
    makeItems(folder.path());
    w->resize(1000, 700);
    w->show();
    w->OpenPath(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
    settle();
  }
  QString code() { return w.field("CODE"); }
  cb4test::TempFolder folder;
  ScopeWindow w;
};

TEST_F(Window, OpensWithEveryFieldAndFollowsTheIndexChoice) {
  ASSERT_TRUE(w->Scope.IsOpen());
  EXPECT_EQ(w->labREC_N->text(), q("9"));
  EXPECT_EQ(w->Grid2Columns(),
            QStringList({q("CODE"), q("NAME"), q("QTY"), q("DAY"), q("MOD_TIME"), q("HAD_TRA")}));
  EXPECT_EQ(w->DBGrid1->Columns().size(), 6u);
  EXPECT_EQ(w->ComboBox2->count(), 4);
  EXPECT_EQ(w->ComboBox1->currentIndex(), -1);
  EXPECT_EQ(w->labRecno->text(), q("9"));  // on the last record
  EXPECT_TRUE(w->cbxMOD_TIME->isEnabled());
  picture(*w.w, q("TFMDBSCOPE"));

  // A tag: the key grid shows its fields, the field list follows.
  w->ComboBox2Change(q("ITEM_NAME"));
  EXPECT_EQ(w->ComboBox1->currentIndex(), 2);
  EXPECT_EQ(w->DBGrid1->Columns().size(), 1u);
  EXPECT_EQ(w->DBGrid1->Columns()[0].FieldName, q("NAME"));
  EXPECT_FALSE(w->Edit2->text().isEmpty());
  w->ComboBox1Change(0);
  EXPECT_EQ(w->ComboBox2->currentText(), q("ITEM_CODE"));
  EXPECT_TRUE(w->Edit2->text().isEmpty());
  w->Scope.Table.First();
  settle();
  EXPECT_EQ(w->DBGrid2->Model().data(w->DBGrid2->Model().index(0, 0)).toString(), q("1000"));
  // Shown deleted records are drawn struck out; rows in tag order.
  EXPECT_EQ(w->DBGrid2->Model().data(w->DBGrid2->Model().index(2, 0)).toString(), q("3000"));

  w->Run(q("A_NSORT"));
  EXPECT_EQ(w->ComboBox2->currentIndex(), -1);
  w->Scope.Table.First();
  settle();
  EXPECT_EQ(w->DBGrid2->Model().data(w->DBGrid2->Model().index(0, 0)).toString(), q("5000"));

  // Field information follows the selected column.
  w->SelectField(q("QTY"));
  EXPECT_EQ(w->labFieldName->text(), q("QTY"));
  EXPECT_EQ(w->labDataType->text(), q("ftFloat"));
  EXPECT_EQ(w->labFieldNo->text(), q("3"));
  EXPECT_EQ(w->labRSize->text(), q("48"));  // with the deletion mark

  // Quick jump: typed text, then a double click goes on.
  w->SelectField(q("CODE"));
  QTest::keyClicks(w->QuickEdits[0], q("m"));
  EXPECT_EQ(w->QuickEdits[0]->text(), q("M"));
  EXPECT_EQ(w->SelectedField(), q("MOD_TIME"));
  // Emptying a box puts the selected field's name in it.
  w->QuickEdits[1]->setText(q("x"));
  w->QuickEdits[1]->clear();
  EXPECT_EQ(w->QuickEdits[1]->text(), q("MOD_TIME"));
}

TEST_F(Window, SlotsAndGoingToARecordNumber) {
  w->ComboBox2Change(q("ITEM_CODE"));
  w->Scope.GoToPhysical(6);
  w->SlotButtons[1]->click();
  EXPECT_EQ(w->Slots[1]->text(), q("6"));
  w->Scope.Table.First();
  QTest::mouseClick(w->Slots[1], Qt::LeftButton);
  EXPECT_EQ(code(), q("6000"));
  EXPECT_EQ(w->Scope.Table.IndexName(), q("ITEM_CODE"));

  // A_GOTO: OK goes there (natural order while asked, the tag after), Cancel stays.
  w.fill = [](QDialog& d) {
    auto& g = static_cast<dbscope::TFMDBSCOPE2&>(d);
    g.edtRECNO->setText(q("4"));
    g.OKBtnClick();
  };
  w->Run(q("A_GOTO"));
  EXPECT_EQ(code(), q("9000"));
  EXPECT_EQ(w->GotoRecNo, 4);
  EXPECT_EQ(w->Scope.Table.IndexName(), q("ITEM_CODE"));
  w.answer = QDialog::Rejected;
  w->Run(q("A_GOTO"));
  EXPECT_EQ(code(), q("9000"));
  // A number the table lacks: said in red, the tag kept.
  w.answer = QDialog::Accepted;
  w.fill = [](QDialog& d) {
    auto& g = static_cast<dbscope::TFMDBSCOPE2&>(d);
    g.edtRECNO->setText(q("12"));
    g.OKBtnClick();
  };
  w->Run(q("A_GOTO"));
  EXPECT_EQ(w.lastColor(), dbscope::ScopeLog::Red);
  EXPECT_TRUE(w.lastLog().contains(q("12"))) << w.lastLog().toStdString();
  EXPECT_EQ(w->Scope.Table.IndexName(), q("ITEM_CODE"));
}

TEST_F(Window, RecordNumberDialogRefusesText) {
  dbscope::TFMDBSCOPE2 d;
  QStringList said;
  d.Message = [&](const QString& m) { said << m; };
  d.SetRecNo(7);
  EXPECT_EQ(d.edtRECNO->text(), q("7"));
  d.edtRECNO->setText(q("12a"));
  d.show();
  d.OKBtnClick();
  EXPECT_EQ(said, QStringList({q("請輸入數值資料")}));
  EXPECT_TRUE(d.isVisible());
  d.edtRECNO->setText(q("12"));
  d.OKBtnClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.RecNo(), 12);
}

TEST_F(Window, ActionsFollowTheirRulesAndF2RepeatsTheLast) {
  auto enabled = [&](const char* name) {
    w->UpdateActions();
    return w->Actions.value(q(name))->isEnabled();
  };
  EXPECT_TRUE(enabled("A_LOCATE1"));
  EXPECT_FALSE(enabled("A_SETRANG"));  // no index chosen
  EXPECT_FALSE(enabled("A_RANGE_CNT"));
  w->ComboBox1Change(0);
  EXPECT_TRUE(enabled("A_SETRANG"));
  w->Run(q("A_RECNOTXT_BEG"));
  EXPECT_TRUE(enabled("A_RANGE_FIRST"));
  EXPECT_FALSE(enabled("A_RANGE_CNT"));
  w->Run(q("A_RECNOTXT_END"));
  EXPECT_TRUE(enabled("A_RANGE_CNT"));
  EXPECT_EQ(w.messages.last(), q("設定完成：9"));
  EXPECT_TRUE(w->Actions.value(q("A_RECNOTXT_END"))->isChecked());
  w->Run(q("A_RANGE_CNT"));
  EXPECT_EQ(w.lastLog(), q("筆數：1"));

  // F2 runs the last action again.
  w->Scope.Table.First();
  w->Run(q("A_LOCATE3"));  // the clipboard's text on the tag
  QGuiApplication::clipboard()->setText(q("4000"));
  w->activateWindow();
  QTest::keyClick(w.w.get(), Qt::Key_F2);
  EXPECT_EQ(w->LastAction(), q("A_LOCATE3"));
  EXPECT_EQ(code(), q("4000"));

  // Esc on the grid, with a cell being typed, closes the window and keeps the value.
  QApplication::setActiveWindow(w.w.get());
  w->Scope.GoToPhysical(1);
  w->SelectField(q("NAME"));
  w->DBGrid2->setFocus();
  w->DBGrid2->edit(w->DBGrid2->currentIndex());
  auto* cell = w->DBGrid2->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(cell, nullptr);
  cell->selectAll();
  QTest::keyClicks(cell, q("TYPED"));
  QTest::keyClick(cell, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(storedField(folder.file("ITEM_MAST.DBF"), 1, "NAME"), "TYPED");
  w->show();

  // Closed: only what needs no table.
  w->Run(q("A_CLOSE"));
  EXPECT_FALSE(w->Scope.IsOpen());
  EXPECT_FALSE(enabled("A_LOCATE1"));
  EXPECT_FALSE(enabled("A_REOPEN"));
  EXPECT_TRUE(enabled("A_OPEN_NEW"));
  EXPECT_TRUE(w->ComboBox2->count() == 0 && w->labREC_N->text().isEmpty());
  EXPECT_EQ(w->windowTitle(), q("FMDBSCOPE"));
}

TEST_F(Window, SearchDialogsOkAndCancel) {
  w->ComboBox2Change(q("ITEM_CODE"));
  w->Scope.Table.First();

  // Key values.
  w.fill = [](QDialog& d) {
    auto& k = static_cast<dbscope::TFMDBSCOPE1&>(d);
    ASSERT_EQ(k.ValueListEditor1->rowCount(), 1);
    k.ValueListEditor1->SetValue(0, q("6"));
  };
  w.answer = QDialog::Rejected;
  w->Run(q("A_LOCATE1"));
  EXPECT_EQ(code(), q("1000"));
  w.answer = QDialog::Accepted;
  w->Run(q("A_LOCATE1"));
  EXPECT_EQ(code(), q("6000"));
  EXPECT_EQ(w->Search.LocateValues, QStringList({q("CODE=6")}));
  // Natural order: Locate over every field; not found is a message box.
  w->Run(q("A_NSORT"));
  w.fill = [](QDialog& d) {
    static_cast<dbscope::TFMDBSCOPE1&>(d).ValueListEditor1->SetValue(1, q("NOPE"));
  };
  w->Run(q("A_LOCATE1"));
  EXPECT_EQ(w.messages.last(), q("找不到相關資料"));

  // A text on the tag: it goes to the clipboard too.
  w->ComboBox2Change(q("ITEM_NAME"));
  w.fill = [](QDialog& d) { static_cast<dbscope::TDBSCOPE3&>(d).Edit1->setText(q("N2000")); };
  w->Run(q("A_LOCATE2"));
  EXPECT_EQ(code(), q("2000"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), q("N2000"));
  w.answer = QDialog::Rejected;
  w.fill = [](QDialog& d) { static_cast<dbscope::TDBSCOPE3&>(d).Edit1->setText(q("N9000")); };
  w->Run(q("A_LOCATE2"));
  EXPECT_EQ(code(), q("2000"));
  EXPECT_EQ(w->Search.QuickText, q("N2000"));

  // The field scan, prefilled from the grid's field, its values kept.
  w->Run(q("A_NSORT"));
  w->Scope.Table.First();
  w->SelectField(q("NAME"));
  w.answer = QDialog::Accepted;
  QString prefilled;
  w.fill = [&](QDialog& d) {
    auto& f = static_cast<dbscope::TDBSCOPE6&>(d);
    prefilled = f.FIELD_NA->text();
    f.SEARCH_STR->setText(q("N8"));
    f.RadioGroup1->button(0)->setChecked(true);
  };
  w->Run(q("A_FSEARCH"));
  EXPECT_EQ(prefilled, q("NAME"));
  EXPECT_EQ(code(), q("8000"));
  EXPECT_EQ(w.lastLog(), q("找到指定字串：N8，第 6 筆"));
  w.answer = QDialog::Rejected;
  w->Scope.Table.First();
  w->Run(q("A_FSEARCH"));
  EXPECT_EQ(code(), q("5000"));
  EXPECT_EQ(w->Search.LastScan.text, q("N8"));
}

TEST_F(Window, KeyRangeDialogAndColumnChoice) {
  w->ComboBox2Change(q("ITEM_DESC"));
  w.fill = [](QDialog& d) {
    auto& r = static_cast<dbscope::TDBSCOPE8&>(d);
    r.ValueListEditor1->SetValue(0, q("4000"));
    r.ValueListEditor2->SetValue(0, q("2000"));
  };
  w->Run(q("A_SETRANG"));
  EXPECT_EQ(w->Scope.Table.RecordCount() > 0, true);
  QStringList shown;
  for (w->Scope.Table.First(); !w->Scope.Table.Eof(); w->Scope.Table.Next()) shown << code();
  EXPECT_EQ(shown, QStringList({q("4000"), q("3000"), q("2000")}));
  w->Run(q("A_CANCEL_RANGE"));

  // Column choice of the main grid, remembered for the table.
  w.fill = [](QDialog& d) {
    auto& c = static_cast<dbscope::TFCHO_FID&>(d);
    c.DstList->clear();
    c.DstList->addItems({q("NAME"), q("CODE")});
  };
  w->Run(q("A_CHO_FID2"));
  EXPECT_EQ(w->Grid2Columns(), QStringList({q("NAME"), q("CODE")}));
  EXPECT_EQ(w->Settings.GridFields(q("ITEM_MAST")), QStringList({q("NAME"), q("CODE")}));
  w->Run(q("A_SORTFID2"));
  EXPECT_EQ(w->Grid2Columns(), QStringList({q("CODE"), q("NAME")}));
  w->Run(q("A_SORTFID2_RESET"));
  EXPECT_EQ(w->Grid2Columns(), QStringList({q("NAME"), q("CODE")}));
  w->SelectField(q("CODE"));
  w->Run(q("A_MOV_LEFT1"));
  EXPECT_EQ(w->Grid2Columns(), QStringList({q("CODE"), q("NAME")}));
  // An empty choice shows every field again.
  w.fill = [](QDialog& d) { static_cast<dbscope::TFCHO_FID&>(d).DstList->clear(); };
  w->Run(q("A_CHO_FID2"));
  EXPECT_EQ(w->Grid2Columns().size(), 6);
  // The key grid's choice: Cancel keeps its columns.
  w.answer = QDialog::Rejected;
  w->Run(q("A_CHO_FID1"));
  EXPECT_EQ(w->DBGrid1->Columns().size(), 1u);

  // "最近選取": the remembered choice, without names the table lacks.
  dbscope::TFCHO_FID chooser;
  chooser.Fill(w->Scope.FieldNames(), {q("QTY")});
  chooser.Recent = [] { return QStringList({q("NAME"), q("GONE"), q("CODE")}); };
  chooser.Button1Click();
  EXPECT_EQ(chooser.Chosen(), QStringList({q("NAME"), q("CODE")}));
  EXPECT_EQ(chooser.SrcList->count(), 4);
  chooser.Recent = [] { return QStringList(); };
  chooser.Button1Click();
  EXPECT_EQ(chooser.Chosen(), QStringList({q("NAME"), q("CODE")}));
}

}  // namespace

namespace {

// DBSCOPE.INI beside the table, in the tables' code page.
TEST(Descriptions, TableAndFieldTitlesFromTheIniFile) {
  offscreenApp();
  struct Case {
    const char* name;
    const char* ini;  // UTF-8 here, written in Big5; nullptr: no file
    const char* description;
    const char* nameTitle;
  };
  const Case cases[] = {
      {"section", "[OTHER]\nDESCRIPTION=x\n[item_mast]\nDESCRIPTION=品項檔\nNAME=品名\n", "品項檔",
       "品名"},
      {"no section", "[OTHER]\nDESCRIPTION=x\nNAME=y\n", "NONE", ""},
      {"no file", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cb4test::TempFolder folder;
    makeItems(folder.path());
    if (c.ini != nullptr) {
      const std::string big5 = xb::codepage::fromUtf8(std::string(c.ini), xb::CodePageId::Cp950);
      std::ofstream(folder.file("dbscope.ini"), std::ios::binary) << big5;
    }
    ScopeWindow w;
    w->resize(1000, 700);
    w->show();
    w->OpenPath(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
    settle();
    EXPECT_EQ(w->edtDESCRIPT->text(), q(c.description));
    w->SelectField(q("NAME"));
    EXPECT_EQ(w->edtTEXT->text(), q(c.nameTitle));
  }
}

}  // namespace
