// The query mode: the key edit's text as a prefix of the code.
#include <gtest/gtest.h>

#include "RitualWindow.h"

namespace {

using namespace rwtest;
using framework::TFBaseForm7;

// A query is typed into the key edit and run with A_WRT, the action that saves in the other modes.
// A hit goes back to Browse on the record found and leaves no pending change; an empty or
// unmatched key stays in Query mode.
class Query : public RecordWindowTest {};

TEST_F(Query, AKeyPrefixFindsTheFirstMatchingRecord) {
  RitualWindow& w = open();
  // Starts from the last record: both 001 and 002 begin with 0, so finding 001 proves a search and
  // not a record left in place.
  w.A_TAL->trigger();
  EXPECT_EQ(w.edtRIT_NO->text(), QStringLiteral("002"));
  w.A_INQ->trigger();
  EXPECT_EQ(w.edtRIT_NO->text(), QString());  // an empty record takes the criteria
  type(w.edtRIT_NO, QStringLiteral("0"));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("查詢ＯＫ！"));
  EXPECT_EQ(lastColor(), wdg::kStatusBlue);
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(w.edtRIT_NO->text(), QStringLiteral("001"));
  EXPECT_EQ(w.edtRIT_NA->text(), q("春季法會"));
  EXPECT_EQ(w.cdsMaster.ChangeCount(), 0);
}

TEST_F(Query, NoMatchOrNothingTypedStaysInQueryMode) {
  RitualWindow& w = open();
  w.A_INQ->trigger();
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("不可空白！"));
  EXPECT_EQ(w.Mode(), TFBaseForm7::Query);

  type(w.edtRIT_NO, QStringLiteral("9"));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("找不到符合條件資料"));
  EXPECT_EQ(lastColor(), wdg::kStatusRed);
  EXPECT_EQ(w.Mode(), TFBaseForm7::Query);
  EXPECT_EQ(w.edtRIT_NO->text(), QStringLiteral("9"));  // ready for another try

  type(w.edtRIT_NO, QStringLiteral("002"));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("查詢ＯＫ！"));
  EXPECT_EQ(w.edtRIT_NA->text(), q("秋季法會"));
}

}  // namespace
