// The record window's classification of its controls and its modes: the
// actions shown, the states and colours of the controls, the tool bar.
#include <gtest/gtest.h>

#include <QToolButton>

#include "RitualWindow.h"

namespace {

using namespace rwtest;
using Names = std::vector<std::string>;
using framework::TFBaseForm7;

// Drives a real window through its modes, by calling the handlers of its actions or triggering the
// actions, and reads back what the user would meet: the actions shown, the state and colour of the
// edits, the places of the tool bar buttons. The tables of cases go back to Browse before each
// case, so no case depends on the one before it, and a null handler stands for browse mode itself.
// shownActions keeps the order of the action list, so its comparisons check the order as well as
// the names.
Names shownActions(TFBaseForm7& w) {
  Names out;
  for (wdg::Action* a : w.ActionList1->Actions())
    if (a->isVisible() && a->isEnabled()) out.push_back(a->objectName().toStdString());
  return out;
}

class Modes : public RecordWindowTest {};

TEST_F(Modes, EachModeShowsTheActionsOfItsTags) {
  RitualWindow& w = open();
  const Names browse{"A_EXIT", "A_ADD", "A_INQ", "A_MOD",     "A_DEL",   "A_HED",
                     "A_TAL",  "A_UPK", "A_DNK", "A_REFRESH", "A_CLSTAT"};
  const Names editing{"A_EXIT", "A_WRT"};
  struct Case {
    // The handlers are called through member pointers, not by trigger(): A_CPY and A_CHG are
    // missing from the browse list, and a disabled action ignores trigger().
    void (TFBaseForm7::*enter)();
    int mode;
    Names shown;
  } cases[] = {
      {nullptr, TFBaseForm7::Browse, browse},
      {&TFBaseForm7::A_ADDExecute, TFBaseForm7::Add, editing},
      {&TFBaseForm7::A_INQExecute, TFBaseForm7::Query, editing},
      {&TFBaseForm7::A_MODExecute, TFBaseForm7::Modify, editing},
      {&TFBaseForm7::A_CPYExecute, TFBaseForm7::Copy, editing},
      {&TFBaseForm7::A_CHGExecute, TFBaseForm7::ChangeKey, editing},
  };
  for (const Case& c : cases) {
    w.SetMode(TFBaseForm7::Browse);
    if (c.enter) (w.*c.enter)();
    QCoreApplication::processEvents();  // the idle update runs too
    EXPECT_EQ(w.Mode(), c.mode);
    EXPECT_EQ(shownActions(w), c.shown) << "mode " << c.mode;
  }
}

TEST_F(Modes, SevenActionsAtTagThreeLeaveFourInBrowseMode) {
  RitualWindow& w = open({.hideSeven = true});
  std::vector<QString> hints;
  for (wdg::Action* a : w.ActionList1->Actions())
    if (a->Shown()) hints.push_back(a->Hint());
  // The browse list of the test above has eleven actions; without seven of them these four are
  // left.
  EXPECT_EQ(hints,
            (std::vector<QString>{q("脫離"), q("修改"), q("重新讀入資料"), q("清除狀態行訊息")}));
}

TEST_F(Modes, TheLookupActionShowsWhileTheTagOneEditHasTheFocus) {
  RitualWindow& w = open();
  w.A_ADDExecute();
  // Events are processed before each check, so that an update put off until the window is idle has
  // run.
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.A_LST->Shown());
  w.edtNOTE->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(w.A_LST->Shown());
  w.edtRIT_NA->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.A_LST->Shown());
}

TEST_F(Modes, LabelsColoursAndTagsClassifyTheControls) {
  RitualWindow& w = open();
  // The upper panel comes first although it was made after the lower one.
  std::vector<QWidget*> order{w.edtRIT_NO,  w.edtRIT_NA, w.edtPICK, w.edtRIT_FEE,
                              w.edtRIT_DAY, w.edtSHOW,   w.edtNOTE};
  // The comparison goes element by element, so a control in the wrong place fails like a missing
  // one. The button edtPICK stands among the edits.
  EXPECT_EQ(w.EditControls, order);
  EXPECT_EQ(w.KeyEdits, std::vector<wdg::DBEdit*>{w.edtRIT_NO});
  EXPECT_EQ(w.KeyButtons, std::vector<QWidget*>{w.edtPICK});
  EXPECT_EQ(w.edtPICK->focusPolicy(), Qt::NoFocus);  // buttons leave the tab order
  EXPECT_EQ(w.LookupEditNames, QStringList{QStringLiteral("edtNOTE")});
  EXPECT_EQ(w.ProviderKeyFields, QStringLiteral("RIT_NO"));
  // Red and maroon labels make their fields required; the label of a field
  // declared required turns maroon.
  for (const char* f : {"RIT_NO", "RIT_NA", "RIT_FEE"})
    EXPECT_TRUE(w.cdsMaster.FieldByName(QString::fromLatin1(f)).Required) << f;
  EXPECT_FALSE(w.cdsMaster.FieldByName(QStringLiteral("NOTE")).Required);
  // Takes the first label made in the lower panel for the fee's label; a label added before it
  // there would break this.
  auto* feeLabel = w.lower->findChildren<wdg::Label*>().front();
  EXPECT_EQ(feeLabel->FontColor(), kMaroon);
  EXPECT_EQ(w.cdsMaster.FieldByName(QStringLiteral("RIT_FEE")).DisplayName(), q("費用"));
}

TEST_F(Modes, ControlsAreLockedSkyBlueInBrowseAndWritableWhereTheModeAllows) {
  RitualWindow& w = open();
  const QColor white = wdg::WindowColor();
  struct State {
    bool readOnly, enabled, tabStop;
    QColor color;
  };
  const State locked{true, true, false, kSkyBlue};
  const State writable{false, true, true, white};
  const State aqua{true, true, false, kAqua};
  // The key edit in modify mode is held by being disabled, not by being read-only, and it keeps
  // its tab stop and white colour. ReadOnly() alone would take it for writable.
  const State keyHeld{false, false, true, white};
  // edtSHOW stays aqua whatever the mode. The button follows the key edit: enabled while adding
  // and querying, disabled in modify mode, where the key is held.
  struct Case {
    void (TFBaseForm7::*enter)();
    State code, name, show;
    bool buttonEnabled;
  } cases[] = {
      {nullptr, locked, locked, aqua, false},
      {&TFBaseForm7::A_ADDExecute, writable, writable, aqua, true},
      {&TFBaseForm7::A_MODExecute, keyHeld, writable, aqua, false},
      {&TFBaseForm7::A_INQExecute, writable, writable, aqua, true},
      {nullptr, locked, locked, aqua, false},  // back in browse mode
  };
  for (const Case& c : cases) {
    w.SetMode(TFBaseForm7::Browse);
    if (c.enter) (w.*c.enter)();
    for (auto [edit, want] : {std::pair{w.edtRIT_NO, c.code}, std::pair{w.edtRIT_NA, c.name},
                              std::pair{w.edtSHOW, c.show}}) {
      SCOPED_TRACE(edit->objectName().toStdString() + " in mode " + std::to_string(w.Mode()));
      EXPECT_EQ(edit->ReadOnly(), want.readOnly);
      EXPECT_EQ(edit->isEnabled(), want.enabled);
      // A focus policy is a set of bits, and StrongFocus contains TabFocus, so the bit is masked
      // out instead of comparing the whole policy.
      EXPECT_EQ((edit->focusPolicy() & Qt::TabFocus) == Qt::TabFocus, want.tabStop);
      EXPECT_EQ(edit->Color(), want.color);
    }
    EXPECT_EQ(w.edtPICK->isEnabled(), c.buttonEnabled) << "mode " << w.Mode();
  }
}

TEST_F(Modes, TheToolBarPacksItsVisibleButtonsFromTheLeft) {
  RitualWindow& w = open();
  std::vector<QToolButton*> buttons;
  int left = 2;
  for (wdg::Action* a : {w.A_EXIT, w.A_ADD, w.A_WRT}) {
    auto* b = new QToolButton(w.MasterToolbar);
    b->setDefaultAction(a);
    b->setGeometry(left, 2, 31, 21);
    left += 31;
    buttons.push_back(b);
  }
  w.LayoutToolbar();
  // Packing starts at 4 and each button is 31 wide, so the second one lands at 4 + 31 = 35.
  EXPECT_EQ(buttons[0]->pos(), QPoint(4, 2));
  EXPECT_EQ(buttons[1]->pos(), QPoint(35, 2));
  w.A_ADDExecute();  // 新增 hides and 存檔 shows: it moves up beside 脫離
  // LayoutToolbar is not called again here: the mode change has to repack the bar itself.
  EXPECT_TRUE(buttons[1]->isHidden());
  EXPECT_EQ(buttons[2]->pos(), QPoint(35, 2));
}

TEST_F(Modes, WithoutARecordOnlyAddingWorks) {
  systables::CreateTable(folder.path(), ritualTable());  // empty again
  RitualWindow& w = open();
  // These actions stay enabled on an empty table, since a disabled one would leave no message; the
  // refusal comes when they run.
  for (auto* a : {w.A_INQ, w.A_MOD, w.A_DEL}) {
    a->trigger();
    EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
    EXPECT_EQ(lastStatus(), q("本操作無效！"));
    EXPECT_EQ(lastColor(), kRed);
  }
  w.A_ADD->trigger();
  EXPECT_EQ(w.Mode(), TFBaseForm7::Add);
}

TEST_F(Modes, ARecordDeletedByAnotherUserMeanwhileIsNoLongerValid) {
  RitualWindow& w = open();
  {
    auto other = table("RIT_MAST", QStringLiteral("RIT_MAST"));
    other->Open();
    // In the order of the index the first record is 001, the one the window shows.
    other->First();
    other->Delete();
  }
  w.A_MOD->trigger();
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(lastStatus(), q("本操作無效！"));
}

}  // namespace
