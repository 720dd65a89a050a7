// The record window's keys with an injected clock: Enter moves on, twice
// within 250 ms it saves; the arrows stay inside one panel; Esc asks before
// edits are abandoned; the window's actions come before an edit's keys.
#include <gtest/gtest.h>

#include "RitualWindow.h"

namespace {

using namespace rwtest;
using framework::TFBaseForm7;

class Keys : public RecordWindowTest {
 protected:
  QWidget* focus() const { return QApplication::focusWidget(); }
};

TEST_F(Keys, TwoEntersWithin249MsSaveAndTwo250MsApartMoveTheFocus) {
  RitualWindow& w = open();
  w.A_ADD->trigger();
  ASSERT_EQ(focus(), w.edtRIT_NO);
  type(w.edtRIT_NO, QStringLiteral("003"));
  key(Qt::Key_Return);
  EXPECT_EQ(focus(), w.edtRIT_NA);
  type(w.edtRIT_NA, q("冬季法會"));
  now += 250;
  key(Qt::Key_Return);
  EXPECT_EQ(focus(), w.edtRIT_FEE);  // across panels, by the tab order
  type(w.edtRIT_FEE, QStringLiteral("300"));
  EXPECT_EQ(w.StatusLines.Count(), 0);

  now += 250;
  key(Qt::Key_Return);
  now += 249;
  key(Qt::Key_Return);
  EXPECT_EQ(lastStatus(), q("存檔完成ＯＫ！"));
  EXPECT_EQ(stored().back(), "003 冬季法會 300");
  EXPECT_EQ(w.Mode(), TFBaseForm7::Add);
}

TEST_F(Keys, ArrowsMoveOnlyBetweenTheControlsOfOnePanel) {
  RitualWindow& w = open();
  w.A_ADD->trigger();
  key(Qt::Key_Down);
  EXPECT_EQ(focus(), w.edtRIT_NA);
  key(Qt::Key_Down);  // the next control is in the lower panel: the key goes on
  EXPECT_EQ(focus(), w.edtRIT_NA);
  key(Qt::Key_Up);
  EXPECT_EQ(focus(), w.edtRIT_NO);
}

TEST_F(Keys, InBrowseModeEnterAndTheArrowsDoNothingSpecial) {
  RitualWindow& w = open();
  w.edtRIT_NO->setFocus();
  for (int k : {Qt::Key_Return, Qt::Key_Return, Qt::Key_Down}) key(k);
  EXPECT_EQ(focus(), w.edtRIT_NO);
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(w.StatusLines.Count(), 0);
}

TEST_F(Keys, EscAsksBeforeTheEditsAreAbandoned) {
  RitualWindow& w = open();
  w.A_ADD->trigger();
  type(w.edtRIT_NO, QStringLiteral("003"));
  answer = false;
  key(Qt::Key_Escape);
  EXPECT_EQ(asked, QStringList{q("是否放棄增修？【法會設定作業】")});
  EXPECT_EQ(w.Mode(), TFBaseForm7::Add);
  EXPECT_EQ(w.edtRIT_NO->text(), QStringLiteral("003"));
  answer = true;
  key(Qt::Key_Escape);
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(w.edtRIT_NO->text(), QStringLiteral("001"));
  EXPECT_EQ(w.cdsMaster.ChangeCount(), 0);
}

TEST_F(Keys, TheWindowsActionsComeBeforeTheEditsOwnKeys) {
  RitualWindow& w = open();
  w.edtRIT_NA->setFocus();
  key(Qt::Key_A, Qt::ControlModifier);  // 新增, not the edit's "select all"
  EXPECT_EQ(w.Mode(), TFBaseForm7::Add);
  type(w.edtRIT_NO, QStringLiteral("003"));
  key(Qt::Key_A, Qt::ControlModifier);  // 新增 is hidden now: the edit selects all
  EXPECT_EQ(w.edtRIT_NO->selectedText(), QStringLiteral("003"));
  type(w.edtRIT_NA, q("冬季法會"));
  type(w.edtRIT_FEE, QStringLiteral("300"));
  key(Qt::Key_W, Qt::ControlModifier);  // 存檔
  EXPECT_EQ(lastStatus(), q("存檔完成ＯＫ！"));
}

TEST_F(Keys, ClosingAsksInAddModeAndElsewhereReturnsToBrowsing) {
  RitualWindow& w = open();
  w.A_ADD->trigger();
  type(w.edtRIT_NO, QStringLiteral("003"));
  answer = false;
  EXPECT_FALSE(w.close());
  EXPECT_EQ(asked, QStringList{q("是否放棄增修？【法會設定作業】")});
  EXPECT_EQ(w.Mode(), TFBaseForm7::Add);

  answer = true;
  w.A_EXIT->trigger();
  asked.clear();
  w.A_INQ->trigger();
  EXPECT_FALSE(w.close());  // the query is dropped, the window stays
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  EXPECT_TRUE(w.close());
  EXPECT_EQ(stored(), (std::vector<std::string>{"001 春季法會 100", "002 秋季法會 200"}));
}

}  // namespace
