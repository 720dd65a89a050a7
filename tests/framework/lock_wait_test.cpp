// A lock that another program holds: qor_ext waits a bounded time, gives
// up at once on Esc, and the error reaches the main window's status line.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>

#include "OffscreenApp.h"
#include "SystemTables.h"
#include "TableTestSupport.h"
#include "app/EscapeLockWait.h"
#include "framework/TFMAIN.h"

namespace {

class LockWait : public testing::Test {
 protected:
  LockWait() {
    for (const char* t : {"SYS_MAST", "AUT_MAST"}) systables::CreateSystemTable(folder.path(), t);
    systables::AppendRows(folder.path(), "AUT_MAST",
                          {{{{"AUT_NO", "FLO"}, {"AUT_DAY", ""}, {"SEQ_NO", "7"}}}});
    other.SetDatabaseName(cb4test::uniqueName());
    other.SetTablePath(dir());
    holder.SetDatabaseName(other.DatabaseName());
    holder.SetTableName(QStringLiteral("AUT_MAST.dbf"));
    holder.Open();
    holder.Edit();  // another program holds the counter row
    app.SetFrame(&frame);
    module = std::make_unique<data::TDMAIN>(QStringList{dir()}, QString());
  }
  ~LockWait() override { holder.Cancel(); }
  QString dir() const { return QString::fromStdString(folder.path()); }
  // Draws a number from an event handler, as a window's save does.
  qint64 drawFromAnEvent() {
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, &frame, [this] { module->NextSeqNo("FLO", ""); });
    QCoreApplication::processEvents();
    return clock.elapsed();
  }

  office::QorExtApplication& app = fwtest::offscreenApp();
  cb4test::TempFolder folder;
  data::TCB4Database other;
  data::TCB4Table holder;
  framework::TFMAIN frame{QString(), QString(), QString()};
  std::unique_ptr<data::TDMAIN> module;
};

}  // namespace

TEST_F(LockWait, ABoundedWaitEndsAsAnErrorOnTheStatusLine) {
  office::EscapeLockWait wait(module->lockWait, 1);
  const qint64 ms = drawFromAnEvent();
  EXPECT_GE(ms, 800);
  EXPECT_LT(ms, 5000);
  EXPECT_EQ(frame.StatusText(), QStringLiteral("CodeBase Error: Locked by another user (50)"));
}

TEST_F(LockWait, EscGivesTheWaitUp) {
  office::EscapeLockWait wait(module->lockWait, 600);
  QTimer::singleShot(300, &frame, [this] {
    QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
  });
  EXPECT_LT(drawFromAnEvent(), 5000);
  EXPECT_TRUE(frame.StatusText().endsWith(QStringLiteral("(50)")));
  holder.Cancel();
  EXPECT_EQ(module->NextSeqNo("FLO", ""), 8);
}
