// A save or a delete that fails keeps what the user has: a record lock held
// by another user (tried a bounded number of times), a record renumbered
// meanwhile, values the table refuses. Errors of any handler reach the
// status line in the words the users know.
#include <gtest/gtest.h>

#include <QTimer>

#include "RitualWindow.h"
#include "dataset/DatabaseError.h"

namespace {

using namespace rwtest;
using framework::TFBaseForm7;
using Rows = std::vector<std::string>;

const Rows kStored{"001 春季法會 100", "002 秋季法會 200"};

class Failures : public RecordWindowTest {
 protected:
  Failures() {
    other.SetDatabaseName(cb4test::uniqueName());
    other.SetTablePath(QString::fromStdString(folder.path()));
    other.SetLockAttempts(1);
    holder.SetDatabaseName(other.DatabaseName());
    holder.SetTableName(QStringLiteral("RIT_MAST.dbf"));
    holder.SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions);
    holder.SetIndexName(QStringLiteral("RIT_MAST"));
    holder.Open();
  }
  ~Failures() override {
    holder.Cancel();
    delete window;
    window = nullptr;
  }
  // Another program holds the record of ritual 001 locked.
  void holdFirstRecord() {
    holder.First();
    holder.Edit();
  }

  data::TCB4Database other;
  data::TCB4Table holder;
};

TEST_F(Failures, ALockedRecordIsTriedABoundedTimeAndTheEditsStayForAnotherTry) {
  RitualWindow& w = open();
  w.A_MOD->trigger();
  type(w.edtRIT_NA, q("春節法會"));
  holdFirstRecord();
  w.A_WRT->trigger();
  EXPECT_TRUE(lastStatus().startsWith(q("過帳失敗,CodeBase Error"))) << lastStatus().toStdString();
  EXPECT_TRUE(lastStatus().endsWith(QStringLiteral("(50)")));
  EXPECT_EQ(lastColor(), kRed);
  EXPECT_EQ(lockSleeps, services.lockWait.attempts - 1);
  EXPECT_EQ(w.Mode(), TFBaseForm7::Modify);
  EXPECT_EQ(w.edtRIT_NA->text(), q("春節法會"));
  EXPECT_EQ(stored(), kStored);

  holder.Cancel();  // the other program lets go
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("存檔完成ＯＫ！"));
  EXPECT_EQ(stored().front(), "001 春節法會 100");
}

TEST_F(Failures, WhileALockIsWaitedForTheStatusLineSaysSoQuietly) {
  QStringList seen;  // the status line while the program waits
  services.lockWait.sleep = [&](int) { seen << lastStatus(); };
  RitualWindow& w = open();
  w.A_MOD->trigger();
  type(w.edtRIT_NA, q("春節法會"));
  holdFirstRecord();
  w.A_WRT->trigger();
  const QString notice = q("資料被其他使用者鎖定，等待中……按 Esc 放棄");
  ASSERT_EQ(seen.size(), services.lockWait.attempts - 1);
  EXPECT_EQ(seen.front(), notice);
  const int n = w.StatusLines.Count();
  ASSERT_GE(n, 2);
  EXPECT_EQ(w.StatusLines.Line(n - 2).text, notice);  // once, in navy
  EXPECT_EQ(w.StatusLines.Line(n - 2).color, wdg::kStatusNavy);
  EXPECT_TRUE(lastStatus().startsWith(q("過帳失敗,CodeBase Error")));  // the final word
  EXPECT_EQ(beeps, 1);                                                 // the failure's only
}

TEST_F(Failures, ACancelledLockWaitEndsAtOnce) {
  services.lockWait.cancelled = [] { return true; };  // Esc pressed
  RitualWindow& w = open();
  w.A_MOD->trigger();
  type(w.edtRIT_NA, q("春節法會"));
  holdFirstRecord();
  w.A_WRT->trigger();
  EXPECT_EQ(lockSleeps, 0);
  EXPECT_TRUE(lastStatus().endsWith(QStringLiteral("(50)")));
  EXPECT_EQ(w.Mode(), TFBaseForm7::Modify);
}

TEST_F(Failures, ARecordRenumberedMeanwhileFailsTheSaveAndKeepsTheEdits) {
  RitualWindow& w = open();
  w.A_MOD->trigger();
  type(w.edtRIT_NA, q("春節法會"));
  holder.First();
  holder.Edit();
  holder.FieldByName(QStringLiteral("RIT_NO")).SetAsString(QStringLiteral("007"));
  holder.Post();
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(),
            q("過帳失敗,資料已被其他使用者修改或刪除，請按【脫離】重新讀入後再修改!"));
  EXPECT_EQ(w.Mode(), TFBaseForm7::Modify);
  EXPECT_EQ(w.edtRIT_NA->text(), q("春節法會"));
  EXPECT_EQ(stored(), (Rows{"002 秋季法會 200", "007 春季法會 100"}));
}

TEST_F(Failures, AFailedDeleteIsReportedAndTheRecordStaysShown) {
  RitualWindow& w = open();
  holdFirstRecord();
  w.A_DEL->trigger();
  EXPECT_TRUE(lastStatus().startsWith(QStringLiteral("CodeBase Error")));
  EXPECT_EQ(lastColor(), kRed);
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(w.edtRIT_NO->text(), QStringLiteral("001"));
  EXPECT_EQ(w.cdsMaster.ChangeCount(), 0);
  EXPECT_EQ(stored(), kStored);
}

TEST_F(Failures, ValuesTheTableRefusesWriteNothing) {
  RitualWindow& w = open();
  w.A_MOD->trigger();
  type(w.edtRIT_FEE, QStringLiteral("1234567"));  // five digits wide
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("過帳失敗,Invalid value for field 'RIT_FEE'"));
  EXPECT_EQ(w.Mode(), TFBaseForm7::Modify);
  EXPECT_EQ(stored(), kStored);

  type(w.edtRIT_FEE, QStringLiteral("100"));
  type(w.edtRIT_DAY, QStringLiteral("2024-13-45"));
  key(Qt::Key_Return);  // leaving the edit stores it: the field refuses
  EXPECT_EQ(lastStatus(), q("'2024-13-45' is not a valid date"));
  EXPECT_EQ(lastColor(), kRed);
  EXPECT_TRUE(w.cdsMaster.FieldByName(QStringLiteral("RIT_DAY")).IsNull());
  w.A_WRT->trigger();  // the save meets the same refusal
  EXPECT_EQ(lastStatus(), q("'2024-13-45' is not a valid date"));
  EXPECT_EQ(w.Mode(), TFBaseForm7::Modify);
  EXPECT_EQ(stored(), kStored);
}

TEST_F(Failures, AnErrorOfAnyHandlerReachesTheActiveWindowsStatusLine) {
  RitualWindow& w = open();
  w.edtRIT_NO->setFocus();
  QTimer::singleShot(0, &w, [] { throw ds::DatabaseError("Field 'RIT_NA' must have a value"); });
  QCoreApplication::processEvents();  // the zero timer fires
  EXPECT_EQ(lastStatus(), q("欄位 'RIT_NA' 不可空白"));
  EXPECT_EQ(beeps, 1);
}

TEST_F(Failures, AModeChangeSeparatesTheMessagesWithOneQuietLine) {
  RitualWindow& w = open();
  w.ShowStatus(q("錯一"), kRed);
  w.ShowStatus(q("錯二"), kRed);
  w.A_ADD->trigger();
  ASSERT_EQ(w.StatusLines.Count(), 3);
  EXPECT_EQ(w.StatusLines.Line(2).text, QString());
  EXPECT_EQ(w.StatusLines.Line(2).color, wdg::kStatusNavy);
  w.A_WRT->trigger();  // nothing typed: the next message takes the empty line
  ASSERT_EQ(w.StatusLines.Count(), 3);
  EXPECT_EQ(w.StatusLines.Line(2).text, q("不可空白！"));
  EXPECT_EQ(beeps, 3);
  w.A_EXIT->trigger();
  w.A_CLSTAT->trigger();  // on the status line's menu in browse mode
  EXPECT_EQ(w.StatusLines.Count(), 0);
}

}  // namespace
