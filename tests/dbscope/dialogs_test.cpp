// The dialogs that refuse OK keep their content and say why; Enter in the
// zap confirmation cancels; the key-value dialogs close with Enter and Esc
// wherever the focus is.
#include <QLineEdit>
#include <QTest>

#include "KeyValueDialogs.h"
#include "MaintenanceDialogs.h"
#include "ScopeTestSupport.h"
#include "TDBSCOPE6.h"

using namespace scopetest;

namespace {

// Each test drives a real dialog on Qt's offscreen platform, through its click handlers or key
// events, and then reads its result, visibility and fields. The constructor sets up the
// application first because Qt allows no widget before it. A dialog's complaints arrive through
// message, which appends them to said. That callback captures the fixture, so the dialogs are
// locals that end before it does.
class Dialogs : public testing::Test {
 protected:
  Dialogs() { offscreenApp(); }
  QStringList said;
  dbscope::DialogMessage message = [this](const QString& m) { said << m; };
};

TEST_F(Dialogs, RecordRangeNeedsBothNumbersFromOne) {
  struct Case {
    const char* beg;
    const char* end;
    const char* said;
  };
  // With "0" in both boxes only the start is reported, so one press of OK gives one message, not
  // two. An empty third column means the range is accepted.
  const Case cases[] = {{"5", "", "RecordNo(迄)，不可小於1！"},
                        {"", "7", "RecordNo(起)，不可小於1！"},
                        {"0", "0", "RecordNo(起)，不可小於1！"},
                        {"5", "7", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.beg) + ".." + c.end);
    // All rows share one fixture, so a message left from the row before would spoil the exact
    // comparison below.
    said.clear();
    dbscope::TDBSCOPE7 d;
    d.Message = message;
    d.show();
    d.BEG_REC->setText(q(c.beg));
    d.END_REC->setText(q(c.end));
    picture(d, q("TDBSCOPE7"));
    d.OKBtnClick();
    EXPECT_EQ(said, *c.said ? QStringList({q(c.said)}) : QStringList());
    EXPECT_EQ(d.isVisible(), *c.said != 0);
    EXPECT_EQ(d.BEG_REC->text(), q(c.beg));
  }
}

TEST_F(Dialogs, FieldToClearNeedsAChoice) {
  dbscope::TDBSCOPE5 d({q("NAME"), q("CODE"), q("AGE")});
  d.Message = message;
  d.show();
  EXPECT_EQ(d.ComboBox1->itemText(0), q("AGE"));
  picture(d, q("TDBSCOPE5"));
  d.OKBtnClick();
  EXPECT_EQ(said, QStringList({q("請選取一欄位名稱！")}));
  EXPECT_TRUE(d.isVisible());
  // The names are shown sorted as AGE, CODE, NAME, so index 2 is NAME although it was passed
  // first.
  d.ComboBox1->setCurrentIndex(2);
  d.OKBtnClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.FieldName(), q("NAME"));
}

TEST_F(Dialogs, EnterInTheZapConfirmationCancels) {
  dbscope::TFZAP d;
  d.show();
  picture(d, q("TFZAP"));
  QTest::keyClick(&d, Qt::Key_Return);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  // Rejected is also the result of a dialog nobody has closed yet; only the visibility shows that
  // Enter closed it.
  EXPECT_FALSE(d.isVisible());
}

TEST_F(Dialogs, NewIndexFileCreatesThenClosesOrStaysOnFailure) {
  dbscope::TDBSCOPE4 d;
  d.Message = message;
  EXPECT_EQ(d.Edit1->text(), q("TEST"));
  EXPECT_TRUE(d.Edit2->text().isEmpty());
  d.show();
  picture(d, q("TDBSCOPE4"));
  // The exception must not leave Button1Click: its text becomes the message and the dialog stays
  // open for another try.
  d.Create = [](dbscope::TDBSCOPE4&) { throw std::runtime_error("bad expression"); };
  d.Button1Click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_EQ(said, QStringList({q("bad expression")}));
  QString made;
  d.Create = [&](dbscope::TDBSCOPE4& dialog) { made = dialog.Edit1->text(); };
  d.Button1Click();
  EXPECT_EQ(made, q("TEST"));
  EXPECT_EQ(d.result(), QDialog::Accepted);
  dbscope::TDBSCOPE9 name;
  EXPECT_TRUE(name.Edit1->text().isEmpty());
  picture(name, q("TDBSCOPE9"));
}

TEST_F(Dialogs, KeyValuesCloseWithEnterAndEscFromAnOpenCell) {
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    dbscope::TFMDBSCOPE1 d;
    d.ValueListEditor1->SetRows({{q("CODE"), q("")}, {q("NAME"), q("")}});
    d.show();
    d.ValueListEditor1->setCurrentCell(1, 1);
    d.ValueListEditor1->editItem(d.ValueListEditor1->item(1, 1));
    // The open cell's editor is a child of the viewport and has the focus, so the keys go to it
    // and not to the dialog.
    auto* editor = d.ValueListEditor1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, q("N2"));
    QTest::keyClick(editor, static_cast<Qt::Key>(key));
    EXPECT_EQ(d.result(), key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected);
    if (key == Qt::Key_Return) {
      // Enter has to commit the half-typed cell before closing, or N2 would be lost.
      EXPECT_EQ(d.ValueListEditor1->Rows()[1].second, q("N2"));
    }
  }
}

TEST_F(Dialogs, FieldScanPicksAFieldNameFromTheList) {
  dbscope::TDBSCOPE6 d({q("NAME"), q("CODE"), q("MOD_TIME")});
  d.SetScan({q("MO"), dbscope::ScanCondition::Greater, q("x"), 0});
  EXPECT_EQ(d.RadioGroup1->checkedId(), 4);
  EXPECT_EQ(d.RECS->text(), q("0"));
  // The picker opens on the first name beginning with the typed one.
  d.Exec = [](QDialog&) { return QDialog::Accepted; };
  // Exec accepts at once without choosing, so MOD_TIME can only come from the row preselected for
  // "MO".
  d.Button3Click();
  EXPECT_EQ(d.FIELD_NA->text(), q("MOD_TIME"));
  d.SelectedField = [] { return q("CODE"); };
  d.Button4->click();
  EXPECT_EQ(d.Scan().field, q("CODE"));
  EXPECT_EQ(d.Scan().condition, dbscope::ScanCondition::Greater);
}

}  // namespace
