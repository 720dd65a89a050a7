// Key ranges on ascending and descending tags, one-sided, and the
// BEGIN/END marks of a record range with the walk and the count between
// them.
#include "ScopeTestSupport.h"

using namespace scopetest;

namespace {

class Ranges : public testing::Test {
 protected:
  Ranges() {
    offscreenApp();
    makeItems(folder.path());
    s.Open(QString::fromStdString(folder.file("ITEM_MAST.DBF")));
  }
  QStringList shown() { return shownCodes(s); }
  cb4test::TempFolder folder;
  dbscope::ScopeTable s{fixedNow};
  dbscope::ScopeLog log;
  dbscope::KeyRange range{s, log};
};

TEST_F(Ranges, KeyRangesOnAscendingAndDescendingTagsAndOneSided) {
  struct Case {
    const char* tag;
    const char* start;
    const char* end;
    QStringList codes;
  };
  const Case cases[] = {
      {"ITEM_CODE", "2000", "5000", {q("2000"), q("3000"), q("4000"), q("5000")}},
      {"ITEM_CODE", "7000", "", {q("7000"), q("8000"), q("9000")}},
      {"ITEM_DESC", "5000", "2000", {q("5000"), q("4000"), q("3000"), q("2000")}},
      {"ITEM_DESC", "3000", "", {q("3000"), q("2000"), q("1000")}},
      {"ITEM_NAME", "N6", "N8", {q("6000"), q("7000")}},  // partial keys; deleted left out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.start + ".." + c.end);
    s.ChooseTag(q(c.tag));
    const QString field = s.KeyColumns().first();
    const auto result = range.Apply({{field, q(c.start)}}, {{field, q(c.end)}});
    EXPECT_EQ(result, dbscope::KeyRange::Result::Applied);
    EXPECT_EQ(shown(), c.codes);
    range.Cancel();
    EXPECT_EQ(shown().size(), c.tag == std::string("ITEM_NAME") ? 8 : 9);
  }
}

TEST_F(Ranges, RemembersTheFilledRowsAndRefusesMoreThanSixKeys) {
  s.ChooseTag(q("ITEM_CODE"));
  // Only the second row filled: it is the one start value, for the first key field.
  auto result = range.Apply({{q("CODE"), q("")}, {q("NAME"), q("8000")}}, {});
  EXPECT_EQ(result, dbscope::KeyRange::Result::Applied);
  EXPECT_EQ(shown(), QStringList({q("8000"), q("9000")}));
  EXPECT_EQ(range.StartValues, QStringList({q("NAME=8000")}));

  dbscope::ValueRows seven;
  for (int i = 0; i < 7; ++i) seven.push_back({QStringLiteral("F%1").arg(i), q("1")});
  result = range.Apply(seven, {});
  EXPECT_EQ(result, dbscope::KeyRange::Result::TooManyValues);
  EXPECT_EQ(shown(), QStringList({q("8000"), q("9000")}));  // the range stays as it was

  // Nothing filled: nothing done, the remembered values kept.
  range.StartValues = {q("CODE=1")};
  EXPECT_EQ(range.Apply({{q("CODE"), q("")}}, {}), dbscope::KeyRange::Result::Nothing);
  EXPECT_EQ(range.StartValues, QStringList({q("CODE=1")}));
}

TEST_F(Ranges, MarksWalkAndCount) {
  // Natural order: 5000 1000 *3000 9000 2000 6000 8000 4000 7000.
  s.GoToPhysical(2);
  EXPECT_EQ(s.MarkBegin(), 2);
  s.GoToPhysical(5);
  EXPECT_EQ(s.MarkEnd(), 5);
  QStringList walked;
  s.WalkMarked([&] { walked << s.Table.FieldByName(q("CODE")).AsString(); });
  EXPECT_EQ(walked, QStringList({q("1000"), q("3000"), q("9000"), q("2000")}));

  struct Case {
    int begin, end;
    const char* field;
    const char* log;
  };
  const Case cases[] = {
      {2, 5, "QTY", "筆數：4  合計：152"},  // 10.5 + 30.5 + 90.5 + 20.5
      {2, 5, "NAME", "筆數：4"},
      {4, 4, "QTY", "筆數：1  合計：91"},
      {7, 3, "CODE", "筆數：3"},  // END before BEGIN: to the end of the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    s.GoToPhysical(c.begin);
    s.MarkBegin();
    s.GoToPhysical(c.end);
    s.MarkEnd();
    range.CountMarked(q(c.field));
    EXPECT_EQ(log.LastText(), q(c.log));
  }

  // A new BEGIN clears END; a key range drops both.
  s.MarkBegin();
  EXPECT_TRUE(s.HasBegin());
  EXPECT_FALSE(s.HasEnd());
  s.MarkEnd();
  s.ChooseTag(q("ITEM_CODE"));
  EXPECT_FALSE(s.HasBegin() || s.HasEnd());
}

}  // namespace
