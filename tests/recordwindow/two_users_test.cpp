// Two clerks on one record, the second one a separate program: a save never
// writes over what the other stored after this window fetched the record;
// it fails with the typed values kept, and 脫離 shows the record as stored.
// The same for a detail row. A change to another field is no conflict.
#include <gtest/gtest.h>

#include "ChildRun.h"
#include "RitualWindow.h"

namespace {

using namespace rwtest;
using framework::TFBaseForm7;

const char* const kChanged = "過帳失敗,資料已被其他使用者修改或刪除，請按【脫離】重新讀入後再修改!";

class TwoUsers : public RecordWindowTest {
 protected:
  // The other clerk's program stores a value in the first record of a table.
  void otherStores(const char* table, const char* field, const char* value) {
    ASSERT_EQ(cb4test::runChild({"write", folder.path(), table, field, value}), "done");
  }
};

TEST_F(TwoUsers, ASaveOverAnotherUsersChangeFailsAndKeepsTheTypedValues) {
  RitualWindow& w = open();
  w.A_MOD->trigger();
  type(w.edtRIT_NA, q("春節法會"));
  otherStores("RIT_MAST.dbf", "RIT_NA", "浴佛法會");
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q(kChanged));
  EXPECT_EQ(lastColor(), kRed);
  EXPECT_EQ(w.Mode(), TFBaseForm7::Modify);
  EXPECT_EQ(w.edtRIT_NA->text(), q("春節法會"));
  EXPECT_EQ(stored().front(), "001 浴佛法會 100");

  answer = true;
  w.A_EXIT->trigger();  // abandon: the record as the other clerk stored it
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(w.edtRIT_NA->text(), q("浴佛法會"));
  w.A_MOD->trigger();
  type(w.edtRIT_NA, q("春節法會"));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("存檔完成ＯＫ！"));
  EXPECT_EQ(stored().front(), "001 春節法會 100");
}

TEST_F(TwoUsers, AnotherUsersChangeToAnotherFieldStaysAndTheSaveGoesThrough) {
  RitualWindow& w = open();
  w.A_MOD->trigger();
  type(w.edtRIT_NA, q("春節法會"));
  otherStores("RIT_MAST.dbf", "RIT_FEE", "150");
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("存檔完成ＯＫ！"));
  EXPECT_EQ(stored().front(), "001 春節法會 150");
  EXPECT_EQ(w.edtRIT_FEE->text(), QStringLiteral("150"));
}

TEST_F(TwoUsers, ADetailRowChangedByAnotherUserIsNotOverwritten) {
  RitualWindow& w = open({.withItems = true});
  w.A_MOD->trigger();
  w.cdsDetail.First();
  w.cdsDetail.Edit();
  w.cdsDetail.FieldByName(QStringLiteral("ITEM")).SetAsString(q("香油"));
  type(w.edtRIT_NA, q("春節法會"));
  otherStores("RIT_ITEM.dbf", "ITEM", "供品");
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q(kChanged));
  EXPECT_EQ(w.Mode(), TFBaseForm7::Modify);
  EXPECT_EQ(w.cdsDetail.FieldByName(QStringLiteral("ITEM")).AsString(), q("香油"));
  // Nothing of the save is stored: not the row, not its master.
  EXPECT_EQ(stored("RIT_ITEM").front(), "001 01 供品");
  EXPECT_EQ(stored().front(), "001 春季法會 100");
}

}  // namespace
