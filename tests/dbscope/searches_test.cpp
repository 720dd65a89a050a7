// The four searches: key values per field, a text on the active tag (typed
// or from the clipboard) and the field scan with its conditions and limit.
#include "ScopeSearch.h"
#include "ScopeTestSupport.h"

using namespace scopetest;
using dbscope::FieldKind;
using dbscope::ScanCondition;

namespace {

TEST(ScanHit, ConditionsPerFieldKind) {
  struct Case {
    FieldKind kind;
    ScanCondition c;
    const char* value;
    const char* text;
    bool hit;
  };
  const Case cases[] = {
      {FieldKind::Text, ScanCondition::Matches, "ABC", "B", true},
      {FieldKind::Text, ScanCondition::Matches, "ABC", "D", false},
      {FieldKind::Text, ScanCondition::Differs, "ABC", "B", true},
      {FieldKind::Text, ScanCondition::Differs, "B", "B", false},
      {FieldKind::Text, ScanCondition::EmptyOrZero, "", "x", true},
      {FieldKind::Text, ScanCondition::NotEmpty, "", "x", false},
      {FieldKind::Text, ScanCondition::Greater, "B", "A", true},
      {FieldKind::Text, ScanCondition::Smaller, "B", "A", false},
      // Big5 "功" is A5 5C: its trail byte is no backslash to a search.
      {FieldKind::Text, ScanCondition::Matches, "\xA5\x5C", "\\", false},
      {FieldKind::Text, ScanCondition::Matches, "a\\b", "\\", true},
      {FieldKind::Numeric, ScanCondition::Matches, "10.5000", "10.5", true},
      {FieldKind::Numeric, ScanCondition::Matches, "10.50001", "10.5", true},  // four decimals
      {FieldKind::Numeric, ScanCondition::Differs, "10.5000", "10.51", true},
      {FieldKind::Numeric, ScanCondition::EmptyOrZero, "0.0000", "", true},
      {FieldKind::Numeric, ScanCondition::Greater, "100.0000", "99", true},
      {FieldKind::Numeric, ScanCondition::Smaller, "-1.0000", "0", true},
      {FieldKind::Numeric, ScanCondition::Contains, "123.50", "3.5", true},
      {FieldKind::Date, ScanCondition::Matches, "20240105", "20240105", true},
      {FieldKind::Date, ScanCondition::Greater, "20240105", "20240104", true},
      {FieldKind::Date, ScanCondition::Greater, "", "20240104", false},
      {FieldKind::Date, ScanCondition::Smaller, "", "20240104", true},
      {FieldKind::Date, ScanCondition::EmptyOrZero, "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " ? " + c.text);
    EXPECT_EQ(dbscope::ScanHit(c.kind, c.c, c.value, c.text), c.hit);
  }
}

class Searches : public testing::Test {
 protected:
  Searches() {
    offscreenApp();
    makeItems(folder.path());
    s.Open(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
  }
  QString code() { return s.Table.FieldByName(q("CODE")).AsString(); }
  cb4test::TempFolder folder;
  dbscope::ScopeTable s{fixedNow};
  dbscope::ScopeLog log;
  dbscope::ScopeSearch search{s, log};
};

TEST_F(Searches, KeyValuesWithAndWithoutAnIndex) {
  using R = dbscope::ScopeSearch::LocateResult;
  // No index: every field offered; only the second row filled.
  EXPECT_EQ(search.KeyFields().first(), q("CODE"));
  EXPECT_EQ(search.LocateByValues({{q("CODE"), q("")}, {q("NAME"), q("N20")}}), R::Found);
  EXPECT_EQ(code(), q("2000"));
  EXPECT_EQ(search.LocateValues, QStringList({q("NAME=N20")}));
  EXPECT_EQ(search.LocateByValues({{q("NAME"), q("ZZ")}}), R::NotFound);
  // Nothing filled: nothing sought, the remembered values stay.
  EXPECT_EQ(search.LocateByValues({{q("CODE"), q("")}}), R::NothingSought);
  EXPECT_EQ(search.LocateValues, QStringList({q("NAME=ZZ")}));

  // With an index: its fields offered, the values as the leading key.
  s.ChooseTag(q("ITEM_CODE"));
  EXPECT_EQ(search.KeyFields(), QStringList({q("CODE")}));
  EXPECT_EQ(search.LocateByValues({{q("CODE"), q("75")}}), R::Found);
  EXPECT_EQ(code(), q("8000"));
  // Past the last key the nearest is the last record, not the end.
  EXPECT_EQ(search.LocateByValues({{q("CODE"), q("99")}}), R::Found);
  EXPECT_EQ(code(), q("9000"));
}

TEST_F(Searches, TextOnTheTagAndFromTheClipboard) {
  EXPECT_FALSE(search.CheckTag());
  EXPECT_EQ(log.LastText(), q("索引檔尚未選取！"));
  s.ChooseTag(q("ITEM_NAME"));
  ASSERT_TRUE(search.CheckTag());
  s.Table.First();
  search.SeekText(q("N9000"));
  EXPECT_EQ(code(), q("9000"));
  EXPECT_EQ(log.LastText(), q("【剪貼/字串，速查】完成！N9000"));
  EXPECT_EQ(log.Lines().back().color, dbscope::ScopeLog::Blue);
  EXPECT_EQ(s.Table.IndexName(), q("ITEM_NAME"));
  s.Table.Next();  // walks on in the tag's order
  EXPECT_EQ(s.Table.Eof(), true);

  s.Table.First();
  search.SeekText(q("N55"));
  EXPECT_EQ(log.LastText(), q("查無符合條件資料！N55"));
  EXPECT_EQ(code(), q("1000"));  // back where it stood

  // The clipboard's text: its first 30 bytes; none at all is said.
  search.SeekClipboard(QString(40, QLatin1Char('A')), true);
  EXPECT_EQ(search.QuickText, QString(30, QLatin1Char('A')));
  search.SeekClipboard(QString(), false);
  EXPECT_EQ(log.LastText(), q("前貼板無文字資料！"));
  // Cut by bytes, never inside a character: 16 two-byte characters -> 15.
  search.SeekClipboard(QString(16, QChar(0x4E2D)), true);
  EXPECT_EQ(search.QuickText, QString(15, QChar(0x4E2D)));

  // A table without indexes.
  cb4test::TempFolder bare;
  systables::CreateTable(bare.path(), {"BARE", {{"A", 'C', 2, 0}}, {}});
  dbscope::ScopeTable b(fixedNow);
  b.Open(QString::fromStdString(bare.file("BARE.DBF")));
  dbscope::ScopeSearch none(b, log);
  EXPECT_FALSE(none.CheckTag());
  EXPECT_EQ(log.LastText(), q("索引檔不存在！"));
}

TEST_F(Searches, FieldScanFromTheNextRecordWithinTheLimit) {
  struct Case {
    const char* field;
    ScanCondition c;
    const char* text;
    int limit;
    const char* from;  // code of the starting record, natural order
    const char* log;   // "" : no message
    const char* stop;  // code where the table stands afterwards ("" : end)
  };
  const Case cases[] = {
      {"NAME", ScanCondition::Matches, "90", 1000, "5000", "找到指定字串：90，第 3 筆", "9000"},
      {"QTY", ScanCondition::Greater, "60", 1000, "5000", "找到指定數字：60，第 3 筆", "9000"},
      {"QTY", ScanCondition::Contains, "0.5", 1000, "5000", "找到指定字串：0.5，第 1 筆", "1000"},
      {"DAY", ScanCondition::Matches, "20240107", 1000, "5000", "找到指定日期：20240107，第 6 筆",
       "8000"},
      {"NAME", ScanCondition::Matches, "N7000", 2, "5000", "", "2000"},  // 3 tested, then stops
      {"NAME", ScanCondition::Matches, "N7000", 0, "5000", "找到指定字串：N7000，第 8 筆", "7000"},
      {"NAME", ScanCondition::Matches, "N", 1000, "7000", "", ""},  // from the last record
      {"QTY", ScanCondition::Matches, "abc", 1000, "5000", "請輸入數字。", "5000"},
      {"QTY", ScanCondition::Contains, "abc", 1000, "5000", "請輸入數字。", "5000"},
      {"NAME", ScanCondition::Matches, "", 1000, "5000", "【搜撏字串】不可空白。", "5000"},
      {"DAY", ScanCondition::Matches, "2024-1-5", 1000, "5000",
       "【搜撏字串】日期格式不正確(例：20090101)。", "5000"},
      {"NOSUCH", ScanCondition::Matches, "x", 1000, "5000", "欄位名稱「NOSUCH」不存在。", "5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    s.Table.First();
    while (code() != q(c.from)) s.Table.Next();
    log.Add(q("-"), dbscope::ScopeLog::Navy);
    search.LastScan = {q(c.field), c.c, q(c.text), c.limit};
    search.Scan();
    EXPECT_EQ(log.LastText(), *c.log ? q(c.log) : q("-"));
    if (*c.stop)
      EXPECT_EQ(code(), q(c.stop));
    else
      EXPECT_TRUE(s.Table.Eof());
  }
}

}  // namespace
