// The record window inside the frame: its menu "其他(&L)" is in the frame's
// menu bar while it is the active child, and its items run its actions.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "RitualWindow.h"
#include "framework/TFBaseForm4.h"

namespace {

using namespace rwtest;

class FrameMenu : public RecordWindowTest {
 protected:
  QStringList menus() const {
    QStringList out;
    for (QAction* a : frame.menuBar()->actions()) out << a->text();
    return out;
  }
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }

  framework::TFBaseForm4 frame;
};

TEST_F(FrameMenu, TheOtherMenuIsInTheMenuBarWhileItsWindowIsActive) {
  frame.show();
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  auto* ritual = new RitualWindow(services, db.DatabaseName(), &log);
  QMdiSubWindow* ritualChild = frame.MdiArea()->addSubWindow(ritual);
  ritualChild->setAttribute(Qt::WA_DeleteOnClose);
  ritualChild->show();
  QMdiSubWindow* plainChild = frame.MdiArea()->addSubWindow(new QWidget);
  plainChild->show();
  const QStringList frameMenus{"&File", q("視窗")};
  const QStringList withOther{"&File", q("視窗"), q("其他(&L)")};

  frame.MdiArea()->setActiveSubWindow(ritualChild);
  ASSERT_EQ(menus(), withOther);
  QMenu* other = frame.menuBar()->actions().back()->menu();
  QStringList items;
  for (QAction* a : other->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{q("存檔"), q("開窗"), q("查詢"), q("增修")}));

  frame.MdiArea()->setActiveSubWindow(plainChild);
  EXPECT_EQ(menus(), frameMenus);
  frame.MdiArea()->setActiveSubWindow(ritualChild);
  EXPECT_EQ(menus(), withOther);  // once, not twice

  // Its "存檔" is the window's save.
  EXPECT_FALSE(other->actions()[0]->isEnabled());  // nothing to save in browse mode
  ritual->A_ADD->trigger();
  type(ritual->edtRIT_NO, QStringLiteral("003"));
  type(ritual->edtRIT_NA, q("冬季法會"));
  type(ritual->edtRIT_FEE, QStringLiteral("300"));
  other->actions()[0]->trigger();
  EXPECT_EQ(stored().back(), "003 冬季法會 300");
  ritual->A_EXIT->trigger();

  ritualChild->close();
  settle();
  EXPECT_EQ(menus(), frameMenus);
}

}  // namespace
