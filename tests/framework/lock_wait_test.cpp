// A lock that another program holds: qor_ext waits a bounded time, gives
// up at once on Esc, and the error reaches the main window's status line.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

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
  // Counts the pauses of the wait, running each; `during` runs before the
  // pause of that number (1 for the first).
  void countPauses(int at = 0, std::function<void()> during = {}) {
    auto pause = module->lockWait.sleep;
    module->lockWait.sleep = [this, pause, at, during](int ms) {
      pauses.push_back(ms);
      if (static_cast<int>(pauses.size()) == at) during();
      pause(ms);
    };
  }
  // Draws a number from an event handler, as a window's save does.
  void drawFromAnEvent() {
    QTimer::singleShot(0, &frame, [this] { module->NextSeqNo("FLO", ""); });
    QCoreApplication::processEvents();
  }

  office::QorExtApplication& app = fwtest::offscreenApp();
  cb4test::TempFolder folder;
  data::TCB4Database other;
  data::TCB4Table holder;
  framework::TFMAIN frame{QString(), QString(), QString()};
  std::unique_ptr<data::TDMAIN> module;
  std::vector<int> pauses;
};

}  // namespace

TEST_F(LockWait, ABoundedWaitEndsAsAnErrorOnTheStatusLine) {
  office::EscapeLockWait wait(module->lockWait, 1);
  countPauses();
  drawFromAnEvent();
  // One second: ten tries, nine pauses of 100 ms between them.
  EXPECT_EQ(pauses, std::vector<int>(9, 100));
  EXPECT_EQ(frame.StatusText(), QStringLiteral("CodeBase Error: Locked by another user (50)"));
}

TEST_F(LockWait, EscGivesTheWaitUp) {
  office::EscapeLockWait wait(module->lockWait, 600);
  // Esc comes while the third pause runs: the wait ends there.
  countPauses(3, [this] {
    QCoreApplication::postEvent(&frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, {}));
  });
  drawFromAnEvent();
  EXPECT_EQ(pauses.size(), 3u);
  EXPECT_TRUE(frame.StatusText().endsWith(QStringLiteral("(50)")));
  holder.Cancel();
  EXPECT_EQ(module->NextSeqNo("FLO", ""), 8);
}
