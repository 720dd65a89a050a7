// The data-bound controls over a client dataset row: what they show, when
// typed text reaches the field, the byte width of Big5 text, read-only
// controls, and values a field refuses.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <functional>

#include "WidgetTestSupport.h"
#include "dataset/DatabaseError.h"
#include "widgets/DBCheckBox.h"
#include "widgets/DBComboBox.h"
#include "widgets/DBEdit.h"
#include "widgets/DBMemo.h"

namespace {

QString q(const char* s) {
  return QString::fromUtf8(s);
}

class Controls : public testing::Test {
 protected:
  // Builds three edits bound to NAME, AGE and DAY of the same row, and a plain edit that tests use
  // to take the focus away. The window is their parent and deletes them.
  Controls() {
    auto* layout = new QVBoxLayout(&window);
    // The pairs hold the addresses of the member pointers, so the loop fills nameEdit, ageEdit and
    // dayEdit themselves.
    for (auto [edit, name] :
         {std::pair{&nameEdit, "NAME"}, std::pair{&ageEdit, "AGE"}, std::pair{&dayEdit, "DAY"}}) {
      *edit = new wdg::DBEdit(&window);
      (*edit)->SetDataSource(&data.source);
      (*edit)->SetDataField(QString::fromLatin1(name));
      layout->addWidget(*edit);
    }
    other = new QLineEdit(&window);
    layout->addWidget(other);
    // Qt gives the keyboard focus only within an active window, and the tests depend on focus
    // moving between the edits.
    wdgtest::activate(window);
  }
  // Replaces the edit's text as the user does: select all, then type.
  static void type(QWidget* w, const QString& text) {
    w->setFocus();
    // With the whole text selected, the first typed character replaces it. The edit keeps the
    // focus afterwards, so the text has not yet been written by leaving it.
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    wdgtest::typeText(w, text);
  }

  // Members are built in this order and destroyed in reverse. The application must exist before
  // any widget, and the row and its source must outlive the window whose edits are bound to them.
  QApplication& app = wdgtest::offscreenApp();
  wdgtest::OneRow data;
  QWidget window;
  wdg::DBEdit* nameEdit = nullptr;
  wdg::DBEdit* ageEdit = nullptr;
  wdg::DBEdit* dayEdit = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(Controls, AnEditShowsItsFieldAndWritesTypedTextBackWhenLeftOrPosted) {
  EXPECT_EQ(nameEdit->text(), q("王一"));
  EXPECT_EQ(ageEdit->text(), q("30"));

  type(nameEdit, q("李四"));
  EXPECT_EQ(data.rows.State(), ds::DataSetState::Edit);  // typing starts the edit
  EXPECT_EQ(data.field("NAME").AsString(), q("王一"));   // not before the edit is left
  // Moving the focus is enough to write the text into the field; the row itself stays unposted.
  other->setFocus();
  EXPECT_EQ(data.field("NAME").AsString(), q("李四"));

  type(ageEdit, q("41"));
  data.rows.Post();  // posting takes the text of the focused edit
  EXPECT_EQ(data.field("AGE").AsInteger(), 41);
  // Both fields were changed within one edit of one row and posted once, so they count as a single
  // change. The fixture merged its own log, so the count began at 0.
  EXPECT_EQ(data.rows.ChangeCount(), 1);
}

TEST_F(Controls, ATextFieldTakesNoMoreBytesOfItsCodePageThanItsWidth) {
  struct Case {
    const char* text;
    // The width counts bytes of the code page, not characters. 王 takes two in Cp950, so three need
    // 6 and only two fit in 5, leaving one byte unused. In "ab王c" the first three characters fill
    // 1 + 1 + 2 = 4 bytes, and c falls away.
    int width;
    xb::CodePageId codePage;
    const char* kept;
  } cases[] = {
      {"王王王", 5, xb::CodePageId::Cp950, "王王"},  // never half of 王
      {"ab王c", 4, xb::CodePageId::Cp950, "ab王"},  {"abcdef", 5, xb::CodePageId::Cp950, "abcde"},
      {"王", 1, xb::CodePageId::Cp950, ""},         {"国国国", 6, xb::CodePageId::Cp936, "国国国"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wdg::DBEdit::FitToBytes(q(c.text), c.width, c.codePage), q(c.kept)) << c.text;

  type(nameEdit, q("王王王"));  // NAME is 5 bytes wide
  // The text is cut while it is typed, before the edit is left.
  EXPECT_EQ(nameEdit->text(), q("王王"));
  other->setFocus();
  // Two characters of two bytes each are stored. In UTF-8 they would take six.
  EXPECT_EQ(data.field("NAME").AsBytes().size(), 4u);
}

TEST_F(Controls, AReadOnlyEditTakesNoTextAndLeavesTheRowAlone) {
  nameEdit->SetReadOnly(true);
  type(nameEdit, q("李四"));
  EXPECT_EQ(nameEdit->text(), q("王一"));
  // Browse shows that the keys did not even start an edit of the row.
  EXPECT_EQ(data.rows.State(), ds::DataSetState::Browse);

  data.field("NAME").ReadOnly = true;  // a field that may not change: the same
  // The control may be written again from here, so what stops the typing now is the field's own
  // flag.
  nameEdit->SetReadOnly(false);
  type(nameEdit, q("李四"));
  EXPECT_EQ(nameEdit->text(), q("王一"));
  EXPECT_EQ(data.rows.State(), ds::DataSetState::Browse);
}

TEST_F(Controls, AValueTheFieldRefusesKeepsTheTypedTextAndWritesNothing) {
  struct Case {
    wdg::DBEdit* edit;
    const char* typed;
    const char* message;
  } cases[] = {
      {ageEdit, "12x", "'12x' is not a valid integer value"},
      {dayEdit, "2024-13-45", "'2024-13-45' is not a valid date"},
  };
  for (const Case& c : cases) {
    type(c.edit, q(c.typed));
    try {
      // The edit still has the focus, so Post first asks it for its text, and converting that text
      // to the field's type throws.
      data.rows.Post();
      ADD_FAILURE() << c.typed << " was taken";
    } catch (const ds::DatabaseError& e) {
      EXPECT_EQ(e.message(), q(c.message));
    }
    EXPECT_EQ(c.edit->text(), q(c.typed));  // left for correction
    // The failed post leaves the typed text standing, and Cancel gives it up. Without it the next
    // case would start in the middle of this edit.
    data.rows.Cancel();
    EXPECT_EQ(c.edit->text(), c.edit->DataField()->AsString());  // it follows the row again
    EXPECT_EQ(data.rows.ChangeCount(), 0);
  }
  EXPECT_EQ(data.field("AGE").AsInteger(), 30);
  // The fixture gives DAY no value, so null means that the refused date left no trace.
  EXPECT_TRUE(data.field("DAY").IsNull());
}

TEST_F(Controls, AnEditFindsItsFieldByNameInWhicheverFieldsItsDatasetHoldsNow) {
  cds::ClientDataSet second;
  second.GetFieldDefs().Add(QStringLiteral("CODE"), ds::FieldType::String, 3);
  // NAME is the second field here and the first in the fixture's row, so a remembered position
  // would find CODE.
  second.GetFieldDefs().Add(QStringLiteral("NAME"), ds::FieldType::String, 10);
  second.CreateDataSet();
  second.Append();
  second.FieldByName(QStringLiteral("NAME")).SetAsString(q("張三"));
  second.Post();
  data.source.SetDataSet(&second);  // another dataset, the name at another place
  EXPECT_EQ(nameEdit->DataField(), &second.FieldByName(QStringLiteral("NAME")));
  // The new dataset has no AGE, and the edit bound to that name has no field rather than a stale
  // one.
  EXPECT_EQ(ageEdit->DataField(), nullptr);
  // The second dataset dies when this test ends, before the fixture's source does, so the source
  // is pointed back first.
  data.source.SetDataSet(&data.rows);
  EXPECT_EQ(nameEdit->DataField(), &data.field("NAME"));
  data.rows.Close();
  // A closed dataset holds no fields to find.
  EXPECT_EQ(nameEdit->DataField(), nullptr);
  data.rows.Open();  // its fields made anew
  // The field is looked up again for the comparison, because a pointer taken before Close would
  // belong to the old set.
  EXPECT_EQ(nameEdit->DataField(), &data.field("NAME"));
  EXPECT_EQ(ageEdit->DataField(), &data.field("AGE"));
}

TEST_F(Controls, AnEditShownAgainOutOfFocusStartsAfreshAsIfItsTextWereSet) {
  // Each leaves the edit out of focus showing the field's own text.
  struct Case {
    const char* what;
    bool readOnlyWhenShown;
    std::function<void(wdg::DBEdit*)> touch;
  } cases[] = {
      {"typed and taken back", false,
       [](wdg::DBEdit* e) {
         // The X still fits: 王一 takes 4 of the 5 bytes. Backspace then restores the old text, but
         // the edit has been modified and has a history.
         type(e, q("王一X"));
         QTest::keyClick(e, Qt::Key_Backspace);
       }},
      // Undone: the modified flag is off, only the history tells.
      {"typed and undone, shown read-only", true,
       [](wdg::DBEdit* e) {
         type(e, q("X"));
         QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
       }},
      {"part selected", false, [](wdg::DBEdit* e) { e->setSelection(1, 1); }},
      {"marked modified", false, [](wdg::DBEdit* e) { e->setModified(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.touch(nameEdit);
    other->setFocus();
    // A precondition: the text already equals the field's, so a refresh that skips equal text
    // would leave the cursor, selection and history as they were.
    ASSERT_EQ(nameEdit->text(), q("王一"));
    nameEdit->SetReadOnly(c.readOnlyWhenShown);
    data.rows.DisableControls();
    data.rows.First();
    data.rows.EnableControls();  // shown again once, as after a save
    // QLineEdit reports no undo or redo while it is read-only, so the flag is lifted before the
    // checks to let a leftover history show.
    nameEdit->SetReadOnly(false);
    EXPECT_EQ(nameEdit->text(), q("王一"));
    EXPECT_EQ(nameEdit->cursorPosition(), 0);
    EXPECT_FALSE(nameEdit->hasSelectedText());
    EXPECT_FALSE(nameEdit->isModified());
    EXPECT_FALSE(nameEdit->isUndoAvailable());
    EXPECT_FALSE(nameEdit->isRedoAvailable());
    // Typing may have left the row in edit, and the next case starts from the unchanged row.
    data.rows.Cancel();
  }
}

TEST_F(Controls, AFieldWithTextsOfItsOwnShowsTheStateTheControlsComeBackIn) {
  // Read as a name, typed as the code: the edit shows the one its state asks.
  data.field("NAME").OnGetText = [](const ds::Field& f, bool display) {
    return display ? QStringLiteral("<") + f.AsString() + QStringLiteral(">") : f.AsString();
  };
  // A read-only edit takes no typing, so which of the two texts it shows follows from the
  // dataset's state alone.
  nameEdit->SetReadOnly(true);
  ASSERT_EQ(nameEdit->text(), q("<王一>"));
  // As a save does: the state changes while the controls are off.
  const std::pair<std::function<void()>, const char*> steps[] = {
      {[&] { data.rows.Edit(); }, "王一"},
      {[&] { data.rows.Post(); }, "<王一>"},
      {[&] { data.rows.Append(); }, ""},
      {[&] { data.rows.Cancel(); }, "<王一>"},
  };
  // The steps build on one another: Post ends the edit begun by Edit, and Cancel drops the row
  // added by Append. While the row is edited the plain text shows, empty for a new row, and
  // otherwise the one in angle brackets.
  for (const auto& [step, shown] : steps) {
    data.rows.DisableControls();
    step();
    data.rows.EnableControls();
    EXPECT_EQ(nameEdit->text(), q(shown));
  }
}

TEST_F(Controls, AMemoWritesItsTextWhenTheRowPosts) {
  // The memo is a local child of the window. It is destroyed first and takes itself off its
  // parent, so it is not deleted twice.
  wdg::DBMemo memo(&window);
  memo.SetDataSource(&data.source);
  memo.SetDataField(QStringLiteral("NAME"));
  EXPECT_EQ(memo.toPlainText(), q("王一"));
  memo.setFocus();
  wdgtest::typeText(&memo, q("二"));
  // The memo still has the focus, so the post must fetch its text. The typed character stands in
  // front because the cursor was at the start.
  data.rows.Post();
  EXPECT_EQ(data.field("NAME").AsString(), q("二王一"));
}

TEST_F(Controls, AListOnlyComboBoxShowsNoChoiceOutsideItsListAndWritesWhatIsChosen) {
  wdg::DBComboBox combo(&window);
  combo.addItems({QStringLiteral("Y"), QStringLiteral("N")});
  combo.SetDataSource(&data.source);
  combo.SetDataField(QStringLiteral("FLAG"));
  // The entries count from 0, so N is at 1.
  EXPECT_EQ(combo.currentIndex(), 1);

  data.rows.Edit();
  data.field("FLAG").SetAsString(QStringLiteral("X"));  // a code outside the list
  EXPECT_EQ(combo.currentIndex(), -1);
  // Brings back N, from which the Up keys below start.
  data.rows.Cancel();

  combo.SetReadOnly(true);
  combo.setFocus();
  QTest::keyClick(&combo, Qt::Key_Up);
  EXPECT_EQ(data.field("FLAG").AsString(), QStringLiteral("N"));
  combo.SetReadOnly(false);
  // One step up goes from N at 1 to Y at 0. The field has the new value at once, without a post or
  // a change of focus.
  QTest::keyClick(&combo, Qt::Key_Up);
  EXPECT_EQ(data.field("FLAG").AsString(), QStringLiteral("Y"));
}

TEST_F(Controls, ACheckBoxClickWritesTheCheckedOrUncheckedValue) {
  wdg::DBCheckBox box(&window);
  box.SetDataSource(&data.source);
  box.SetDataField(QStringLiteral("FLAG"));
  EXPECT_FALSE(box.isChecked());
  box.SetReadOnly(true);
  box.click();
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(data.field("FLAG").AsString(), QStringLiteral("N"));
  box.SetReadOnly(false);
  // The click starts the edit and writes the field immediately. Y is the checked value and N the
  // unchecked one.
  box.click();
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(data.field("FLAG").AsString(), QStringLiteral("Y"));
}

}  // namespace
