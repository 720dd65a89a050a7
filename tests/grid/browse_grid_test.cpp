// The grid over a real table: rows in the order of the active tag, hidden
// deleted records leaving no empty rows, shown ones struck out in red, and
// the view's current row and the table's current record following each
// other.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>

#include "GridTestSupport.h"
#include "dataset/DataSource.h"
#include "framework/DeletedRowsStruckOut.h"

using namespace cb4test;
using namespace gridtest;

namespace {

QString q(const char* s) {
  return QString::fromUtf8(s);
}

constexpr data::TCB4TableOptions kBrowse =
    data::toUseProductionIndex | data::toRecognizeTagExpressions | data::toInvalidDatesAsNull;

class BrowseGrid : public WithApp, public TableTest {
 protected:
  BrowseGrid() {
    // Stored out of key order; "3000" and "6000" carry deletion marks.
    std::vector<systables::Row> rows;
    for (const char* code :
         {"5000", "1000", "3000", "9000", "2000", "6000", "8000", "4000", "7000"}) {
      systables::Row r{{{"SES_NO", code}, {"SES_NA", std::string("N") + code}}};
      r.deleted = std::string(code) == "3000" || std::string(code) == "6000";
      rows.push_back(r);
    }
    create("SES_MAST", rows);
  }

  void show(data::TCB4Table& t) {
    source.SetDataSet(&t);
    grid.SetDataSource(&source);
    grid.AddColumn(q("SES_NO"), q("代號"), 60);
    grid.AddColumn(q("SES_NA"), q("名稱"), 100);
    grid.SetReadOnly(true);
    grid.SetIndicator(true);
    grid.resize(300, 320);
    grid.show();
    settle();
  }

  // Declared first, so the grid and its source let go of it before it dies.
  std::unique_ptr<data::TCB4Table> t;
  ds::DataSource source;
  grid::DataGrid grid;
};

TEST_F(BrowseGrid, RowsFollowTheActiveOrder) {
  struct Case {
    const char* index;
    data::TCB4TableOptions options;
    QStringList codes;
  };
  const Case cases[] = {
      {"SES_MAST", kBrowse, {"1000", "2000", "4000", "5000", "7000", "8000", "9000"}},
      {"", kBrowse, {"5000", "1000", "9000", "2000", "8000", "4000", "7000"}},
      {"",
       kBrowse | data::toShowDeletedRecords,
       {"5000", "1000", "3000", "9000", "2000", "6000", "8000", "4000", "7000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index) +
                 (c.options & data::toShowDeletedRecords ? " +deleted" : ""));
    auto t = open("SES_MAST", q(c.index), c.options);
    ds::DataSource s(t.get());
    grid::DataGrid g;
    g.SetDataSource(&s);
    g.AddColumn(q("SES_NO"), q("代號"));
    settle();
    columnTexts(g, 0);  // the reading finds the rows the table hides
    settle();
    EXPECT_EQ(columnTexts(g, 0), c.codes);
  }
}

TEST_F(BrowseGrid, DeletedRowsShownAreStruckOutInRed) {
  t = open("SES_MAST", {}, kBrowse | data::toShowDeletedRecords);
  show(*t);
  grid.SetDrawCellHook(framework::DeletedRowsStruckOut(*t));
  settle();
  const QImage image = grid.viewport()->grab().toImage();
  for (int row = 0; row < grid.Model().rowCount(); ++row) {
    const QString code = cell(grid, row, 0).trimmed();
    SCOPED_TRACE(code.toStdString());
    const QRect rect = grid.visualRect(grid.Model().index(row, 1)).adjusted(1, 1, -1, -1);
    const bool deleted = code == q("3000") || code == q("6000");
    EXPECT_EQ(redPixels(image, rect) > 0, deleted);
  }
  // The hook went back to the table's record: the table walks on from it.
  t->First();
  t->Next();
  EXPECT_EQ(t->FieldByName(q("SES_NO")).AsString(), q("1000"));
}

TEST_F(BrowseGrid, CurrentRowAndCurrentRecordFollowEachOther) {
  t = open("SES_MAST", q("SES_MAST"));
  show(*t);
  EXPECT_EQ(grid.currentIndex().row(), 0);

  // The table moves: the view follows.
  t->Next();
  t->Next();
  settle();
  EXPECT_EQ(grid.currentIndex().row(), 2);
  t->FindNearest({q("75")});
  settle();
  EXPECT_EQ(cell(grid, grid.currentIndex().row(), 0), q("8000"));
  EXPECT_EQ(grid.verticalHeader()->model()->headerData(grid.currentIndex().row(), Qt::Vertical),
            QVariant(QString(QChar(0x25B6))));

  // The view moves: the table follows, and walks on from there.
  grid.setCurrentIndex(grid.Model().index(1, 0));
  settle();
  EXPECT_EQ(t->FieldByName(q("SES_NO")).AsString(), q("2000"));
  t->Next();
  EXPECT_EQ(t->FieldByName(q("SES_NO")).AsString(), q("4000"));
  grid.setCurrentIndex(grid.Model().index(grid.Model().rowCount() - 1, 0));
  settle();
  EXPECT_EQ(t->FieldByName(q("SES_NO")).AsString(), q("9000"));
  t->Prior();
  EXPECT_EQ(t->FieldByName(q("SES_NO")).AsString(), q("8000"));
}

TEST_F(BrowseGrid, ReadingRowsLeavesTheTableAndItsListenersAlone) {
  t = open("SES_MAST", q("SES_MAST"));
  int scrolls = 0;
  t->AfterScroll = [&](ds::DataSet&) { ++scrolls; };
  t->Next();  // 2000, neither at the beginning nor at the end
  scrolls = 0;
  QSignalSpy errors(&grid, &grid::DataGrid::Error);
  show(*t);
  grid.Reload();
  settle();
  EXPECT_EQ(cell(grid, grid.Model().rowCount() - 1, 0), q("9000"));
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(errors.count(), 0);
  EXPECT_EQ(t->FieldByName(q("SES_NO")).AsString(), q("2000"));
  EXPECT_FALSE(t->Eof());
  EXPECT_FALSE(t->Bof());
  t->Next();
  EXPECT_EQ(t->FieldByName(q("SES_NO")).AsString(), q("4000"));
}

TEST_F(BrowseGrid, TypedTextGoesToTheWindowNotToQtsSearch) {
  t = open("SES_MAST", q("SES_MAST"));
  show(*t);
  QSignalSpy typed(&grid, &grid::DataGrid::TextTyped);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_8);
  QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
  settle();
  EXPECT_EQ(grid.currentIndex().row(), 0);  // Qt's search would have gone to "8000"
  ASSERT_EQ(typed.count(), 1);
  EXPECT_EQ(typed.at(0).at(0).toString(), q("8"));
}

}  // namespace
