// Keys as a clerk presses them: the focus never ends where typing goes
// nowhere, a full field refuses a keystroke instead of cutting its end, and
// modify mode lets the clerk type over the value.
#include <gtest/gtest.h>

#include "RitualWindow.h"

namespace {

using namespace rwtest;
using framework::TFBaseForm7;

class ClerkKeys : public RecordWindowTest {
 protected:
  QWidget* focus() const { return QApplication::focusWidget(); }
  // One character typed where the caret is.
  static void press(const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
  }
  void enter() {
    now += 1000;  // never a double Enter
    key(Qt::Key_Return);
  }
};

TEST_F(ClerkKeys, EnterAfterTheLastFieldWrapsToTheFirstEditAndTypingGoesThere) {
  RitualWindow& w = open();
  w.A_ADD->trigger();
  w.edtNOTE->setFocus();  // the last edit in the tab order
  enter();
  ASSERT_EQ(focus(), w.edtRIT_NO);
  press(QStringLiteral("0"));
  EXPECT_EQ(w.edtRIT_NO->text(), QStringLiteral("0"));
  // A click on the status line leaves the focus in the edit.
  QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton);
  EXPECT_EQ(focus(), w.edtRIT_NO);
}

TEST_F(ClerkKeys, AFailedQueryLeavesTheKeyEditFocusedWithItsTextSelected) {
  RitualWindow& w = open();
  w.A_INQ->trigger();
  type(w.edtRIT_NO, QStringLiteral("9"));
  key(Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(lastStatus(), q("找不到符合條件資料"));
  ASSERT_EQ(focus(), w.edtRIT_NO);
  EXPECT_EQ(w.edtRIT_NO->selectedText(), QStringLiteral("9"));
  press(QStringLiteral("0"));  // typed over
  key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(lastStatus(), q("查詢ＯＫ！"));
  EXPECT_EQ(w.edtRIT_NA->text(), q("春季法會"));
}

TEST_F(ClerkKeys, AFullFieldRefusesAKeystrokeAnywhereAndKeepsItsText) {
  RitualWindow& w = open();
  w.A_ADD->trigger();
  type(w.edtRIT_NO, QStringLiteral("003"));
  type(w.edtRIT_NA, q("新春祈福AB"));  // ten bytes: the field is full
  type(w.edtRIT_FEE, QStringLiteral("300"));
  w.edtRIT_NA->setFocus();
  struct Case {
    Qt::Key move;
    const char* typed;
  } cases[] = {{Qt::Key_Home, "Q"}, {Qt::Key_Right, "Q"}, {Qt::Key_End, "Q"}, {Qt::Key_Home, "香"}};
  for (const Case& c : cases) {
    key(c.move);
    const int caret = w.edtRIT_NA->cursorPosition();
    press(q(c.typed));
    EXPECT_EQ(w.edtRIT_NA->text(), q("新春祈福AB")) << c.typed;
    EXPECT_EQ(w.edtRIT_NA->cursorPosition(), caret);
  }
  // A character that fits still goes in where the caret is.
  key(Qt::Key_End);
  key(Qt::Key_Backspace);
  key(Qt::Key_Home);
  press(QStringLiteral("Q"));
  EXPECT_EQ(w.edtRIT_NA->text(), q("Q新春祈福A"));
  key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(lastStatus(), q("存檔完成ＯＫ！"));
  EXPECT_EQ(stored().back(), "003 Q新春祈福A 300");
}

TEST_F(ClerkKeys, ModifyModeSelectsTheValueSoTypingReplacesIt) {
  RitualWindow& w = open();
  w.A_MOD->trigger();
  ASSERT_EQ(focus(), w.edtRIT_NA);  // the key edit is locked
  EXPECT_EQ(w.edtRIT_NA->selectedText(), q("春季法會"));
  press(q("夏"));
  enter();
  EXPECT_EQ(focus(), w.edtRIT_FEE);
  EXPECT_EQ(w.edtRIT_FEE->selectedText(), QStringLiteral("100"));
  key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(stored().front(), "001 夏 100");
}

}  // namespace
