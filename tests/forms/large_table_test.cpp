// A browse window over a table of a few thousand records: the grid reaches
// the middle of the tag by the table's place in it, and reading there
// leaves the window's record alone.
#include <QScrollBar>

#include "FormsTestSupport.h"
#include "forms/TSES_MAST.h"
#include "framework/TagPosition.h"

using namespace formstest;

namespace {

constexpr int kRecords = 3000;

QString code(int i) {
  return QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
}

class LargeTable : public WindowTest {
 protected:
  LargeTable() {
    // Stored in descending order: the tag's order is not the file's.
    std::vector<systables::Row> rows;
    for (int i = kRecords - 1; i >= 0; --i)
      rows.push_back({{{"SES_NO", code(i).toStdString()}, {"SES_NA", "N"}}});
    create("SES_MAST", rows);
  }
};

TEST_F(LargeTable, ThePlaceInTheTagMovesTheTableAndItsRecordTogether) {
  auto t = open("SES_MAST", q("SES_MAST"));
  const grid::RowPositioner tag = framework::TagPosition(*t);
  // The engine's place is an estimate from the tag's pages: what counts is
  // that the table stands on the record the engine found there.
  ASSERT_TRUE(tag.SetPosition(*t, 0.0));
  EXPECT_EQ(t->FieldByName(q("SES_NO")).AsString(), code(0));
  ASSERT_TRUE(tag.SetPosition(*t, 0.5));
  const int found = t->FieldByName(q("SES_NO")).AsString().toInt();
  EXPECT_GT(found, 0);
  EXPECT_LT(found, kRecords - 1);
  EXPECT_NEAR(tag.Position(*t), 0.5, 0.05);
  t->Next();  // the table walks on from the record found
  EXPECT_EQ(t->FieldByName(q("SES_NO")).AsString(), code(found + 1));
  t->Prior();
  t->Prior();
  EXPECT_EQ(t->FieldByName(q("SES_NO")).AsString(), code(found - 1));
}

TEST_F(LargeTable, TheBrowseGridJumpsIntoTheMiddleWithoutMovingTheRecordShown) {
  forms::TSES_MAST w(services, &desktop);
  show(w);
  ASSERT_EQ(w.DBEdit1->text(), code(0));
  w.DBGrid1->verticalScrollBar()->setValue(kRecords / 2);
  settle();
  w.DBGrid1->viewport()->grab();
  settle();
  const int top = w.DBGrid1->rowAt(0);
  const int first = w.DBGrid1->Model().data(w.DBGrid1->Model().index(top, 0)).toString().toInt();
  EXPECT_GT(first, 100);  // inside, not at an end
  EXPECT_LT(first, kRecords - 100);
  for (int r = 1; r < 5; ++r)
    EXPECT_EQ(w.DBGrid1->Model().data(w.DBGrid1->Model().index(top + r, 0)).toString(),
              code(first + r));
  EXPECT_EQ(w.DBEdit1->text(), code(0));
  EXPECT_EQ(w.cb4View.FieldByName(q("SES_NO")).AsString(), code(0));
}

}  // namespace
