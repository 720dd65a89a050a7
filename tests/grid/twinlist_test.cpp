// The lookup picker over a code table: keys typed within a second make one
// search key, a pause starts a new one; Enter, a double click and Ctrl+C
// choose; Esc cancels and reaches no other window; the picker is as wide
// as its columns plus 50 and opens at the pointer's x.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "GridTestSupport.h"
#include "framework/TWINLIST.h"

using namespace cb4test;
using namespace gridtest;

namespace {

QString q(const char* s) {
  return QString::fromUtf8(s);
}

class Picker : public WithApp, public TableTest {
 protected:
  Picker() {
    create("SES_MAST", {{{{"SES_NO", "4100"}, {"SES_NA", "D"}}},
                        {{{"SES_NO", "1200"}, {"SES_NA", "A"}}},
                        {{{"SES_NO", "5000"}, {"SES_NA", "E"}}},
                        {{{"SES_NO", "1240"}, {"SES_NA", "B"}}},
                        {{{"SES_NO", "1300"}, {"SES_NA", "C"}}}});
    table = open("SES_MAST", q("SES_MAST"));
    owner.resize(400, 300);
    owner.show();
    picker = std::make_unique<framework::TWINLIST>(
        &owner, [this] { return now; }, [] { return QPoint(321, 40); });
    picker->DataSource1.SetDataSet(table.get());
    picker->AddColumn(q("SES_NO"), q("代號"), 40);
    picker->AddColumn(q("SES_NA"), q("名稱"), 80);
  }
  ~Picker() override { picker.reset(); }

  // Shows the picker modally and runs `act` once it is up; a picker that
  // `act` left open ends with -1.
  int exec(const std::function<void()>& act) {
    QTimer::singleShot(0, picker.get(), [&] {
      EXPECT_TRUE(QTest::qWaitForWindowActive(picker.get()));
      picker->DBGrid1->setFocus();
      settle();
      act();
      settle();
      if (picker->isVisible()) picker->done(-1);
    });
    return picker->exec();
  }
  QString code() const { return table->FieldByName(q("SES_NO")).AsString(); }

  std::unique_ptr<data::TCB4Table> table;
  QWidget owner;
  QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(9, 0));
  std::unique_ptr<framework::TWINLIST> picker;
};

// Nothing but the picker's own opening puts the focus in the list.
TEST_F(Picker, OpensWithTheListFocusedSoTheArrowKeysMoveAtOnce) {
  table->First();
  QTimer::singleShot(0, picker.get(), [&] {
    EXPECT_TRUE(QTest::qWaitForWindowActive(picker.get()));
    settle();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_EQ(focused, picker->DBGrid1);
    QTest::keyClick(focused ? focused : picker.get(), Qt::Key_Down);
    settle();
    QTest::keyClick(focused ? focused : picker.get(), Qt::Key_Return);
    settle();
    if (picker->isVisible()) picker->done(-1);
  });
  EXPECT_EQ(picker->exec(), QDialog::Accepted);
  EXPECT_EQ(code(), q("1240"));
}

TEST_F(Picker, KeysWithinASecondMakeOneSearchKeyAPauseStartsANewOne) {
  struct Step {
    Qt::Key key;
    int pauseMs;
    const char* searchText;
    const char* code;
  };
  const Step steps[] = {
      {Qt::Key_1, 0, "1", "1200"},     {Qt::Key_2, 400, "12", "1200"},
      {Qt::Key_3, 999, "123", "1240"}, {Qt::Key_4, 1000, "4", "4100"},
      {Qt::Key_1, 300, "41", "4100"},  {Qt::Key_3, 5000, "3", "4100"},
  };
  exec([&] {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.searchText);
      now = now.addMSecs(s.pauseMs);
      QTest::keyClick(picker->DBGrid1, s.key);
      settle();
      EXPECT_EQ(picker->SearchText, q(s.searchText));
      EXPECT_EQ(code(), q(s.code));
      EXPECT_EQ(cell(*picker->DBGrid1, picker->DBGrid1->currentIndex().row(), 0), q(s.code));
    }
  });
}

TEST_F(Picker, EnterADoubleClickOrCtrlCChooseTheRow) {
  struct Case {
    const char* name;
    std::function<void(framework::TWINLIST&)> choose;
    const char* chosen;
  };
  const Case cases[] = {
      {"Enter after Ctrl+T",
       [](framework::TWINLIST& p) {
         QTest::keyClick(p.DBGrid1, Qt::Key_T, Qt::ControlModifier);
         settle();
         QTest::keyClick(p.DBGrid1, Qt::Key_Return);
       },
       "5000"},
      {"Ctrl+C after Ctrl+H",
       [](framework::TWINLIST& p) {
         QTest::keyClick(p.DBGrid1, Qt::Key_T, Qt::ControlModifier);
         QTest::keyClick(p.DBGrid1, Qt::Key_H, Qt::ControlModifier);
         settle();
         QTest::keyClick(p.DBGrid1, Qt::Key_C, Qt::ControlModifier);
       },
       "1200"},
      {"double click on the third row",
       [](framework::TWINLIST& p) {
         const QRect r = p.DBGrid1->visualRect(p.DBGrid1->model()->index(2, 1));
         // A user's double click starts as a click.
         QTest::mouseClick(p.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
         QTest::mouseDClick(p.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
       },
       "1300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    picker->Choice.clear();
    EXPECT_EQ(exec([&] { c.choose(*picker); }), QDialog::Accepted);
    EXPECT_EQ(picker->Choice, q(c.chosen));
    EXPECT_EQ(code(), q(c.chosen));  // the caller reads the row from its table
  }
}

TEST_F(Picker, EscCancelsAndReachesNoOtherWindow) {
  // The calling window's own key hook and an Esc action of the program.
  struct KeyHook : QObject {
    int escapes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) &&
          static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
        ++escapes;
      return false;
    }
  };
  KeyHook hook;
  // Installed after the picker it would run first; before, it must hear nothing.
  picker.reset();
  qApp->installEventFilter(&hook);
  picker = std::make_unique<framework::TWINLIST>(&owner, [this] { return now; });
  picker->DataSource1.SetDataSet(table.get());
  picker->AddColumn(q("SES_NO"), q("代號"), 40);
  QAction escAction(&owner);
  escAction.setShortcut(Qt::Key_Escape);
  escAction.setShortcutContext(Qt::ApplicationShortcut);
  owner.addAction(&escAction);
  int fired = 0;
  QObject::connect(&escAction, &QAction::triggered, [&] { ++fired; });

  const QString before = code();
  EXPECT_EQ(exec([&] { QTest::keyClick(picker->DBGrid1, Qt::Key_Escape); }), QDialog::Rejected);
  EXPECT_EQ(picker->Choice, QString());
  EXPECT_EQ(code(), before);
  EXPECT_EQ(hook.escapes, 0);
  EXPECT_EQ(fired, 0);

  // The picker gone, Esc reaches the program again.
  picker.reset();
  owner.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  QTest::keyClick(&owner, Qt::Key_Escape);
  qApp->removeEventFilter(&hook);
  EXPECT_EQ(fired, 1);
  EXPECT_GT(hook.escapes, 0);
}

TEST_F(Picker, ItIsAsWideAsItsColumnsPlusFiftyAtThePointersX) {
  exec([&] {
    EXPECT_EQ(picker->width(), 50 + 40 + 80);
    EXPECT_EQ(picker->x(), 321);
  });
}

TEST_F(Picker, AnEmptyListChoosesNothing) {
  table->SetRange({q("9")}, {q("9")});
  EXPECT_EQ(exec([&] { QTest::keyClick(picker->DBGrid1, Qt::Key_Return); }), -1);
  EXPECT_EQ(picker->Choice, QString());
}

}  // namespace
