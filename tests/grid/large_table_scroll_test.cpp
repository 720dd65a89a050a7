// The grid over a table of 100,000 records: scrolling to the end and back,
// jumping into the middle and following a key search read the rows shown
// and a few pages more, never the whole table (the table counts every
// record it reads). Far rows are reached through record numbers in tag
// order, or through the table's place in its tag when it has none.
#include <gtest/gtest.h>

#include <QScrollBar>

#include "GridTestSupport.h"
#include "dataset/DataSource.h"
#include "framework/TagPosition.h"

using namespace cb4test;
using namespace gridtest;

namespace {

QString q(const char* s) {
  return QString::fromUtf8(s);
}

constexpr int kRecords = 100000;
constexpr int kFewReads = 2000;  // a few pages: far below the table's size

QString code(int i) {
  return QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
}

QStringList consecutive(int from, int n) {
  QStringList out;
  for (int i = 0; i < n; ++i) out << code(from + i);
  return out;
}

// A browse grid over the table on its tag.
struct View {
  CountingTable table;
  ds::DataSource source;
  grid::DataGrid grid;
  QStringList errors;

  View(const QString& database, data::TCB4TableOptions extra, bool positioner) {
    table.SetDatabaseName(database);
    table.SetTableName(q("BIG_MAST.dbf"));
    table.SetOptions(data::toUseProductionIndex | extra);
    table.SetIndexName(q("BIG_CODE"));
    table.Open();
    source.SetDataSet(&table);
    if (positioner) grid.Model().SetPositioner(framework::TagPosition(table));
    grid.SetDataSource(&source);
    grid.AddColumn(q("CODE"), q("代號"), 70);
    grid.AddColumn(q("NAME"), q("名稱"), 100);
    grid.SetReadOnly(true);
    QObject::connect(&grid, &grid::DataGrid::Error, [this](const QString& m) { errors << m; });
    grid.resize(240, 300);
    grid.show();
    paint();
  }
  ~View() { grid.SetDataSource(nullptr); }

  // Draws what the view shows now; the model reads the rows for it.
  void paint() {
    settle();
    grid.viewport()->grab();
    settle();
  }
  // The codes of the rows in view, top to bottom.
  QStringList shownCodes() {
    QStringList out;
    const int top = grid.rowAt(0);
    const int bottom = grid.rowAt(grid.viewport()->height() - 1);
    for (int r = top; r >= 0 && r <= (bottom < 0 ? top : bottom); ++r) out << cell(grid, r, 0);
    return out;
  }
};

struct Reach {
  const char* name;
  data::TCB4TableOptions options;
  bool positioner;
};
const Reach kReaches[] = {{"record numbers in tag order", data::toSequenceIndex, false},
                          {"place in the tag", 0, true}};

class LargeTable : public WithApp, public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder;
    systables::CreateTable(folder_->path(), {"BIG_MAST",
                                             {{"CODE", 'C', 6, 0}, {"NAME", 'C', 12, 0}},
                                             {{"BIG_CODE", "CODE", false, 0, 0}}});
    // Stored in descending order: the tag's order is not the file's.
    std::vector<systables::Row> rows;
    rows.reserve(kRecords);
    for (int i = kRecords - 1; i >= 0; --i) {
      const std::string c = code(i).toStdString();
      rows.push_back({{{"CODE", c}, {"NAME", "N" + c}}});
    }
    systables::AppendRows(folder_->path(), "BIG_MAST", rows);
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  LargeTable() {
    db.SetDatabaseName(uniqueName());
    db.SetTablePath(QString::fromStdString(folder_->path()));
    db.SetIndexPath(QString::fromStdString(folder_->path()));
  }

  static TempFolder* folder_;
  data::TCB4Database db;
};

TempFolder* LargeTable::folder_ = nullptr;

TEST_F(LargeTable, ScrollingToTheEndAndBackReadsOnlyWhatItShows) {
  View v(db.DatabaseName(), 0, false);
  ASSERT_EQ(v.grid.Model().rowCount(), kRecords);
  const QStringList top = v.shownCodes();
  ASSERT_FALSE(top.isEmpty());
  EXPECT_EQ(top, consecutive(0, static_cast<int>(top.size())));

  v.table.reads = 0;
  v.grid.scrollToBottom();
  v.paint();
  const QStringList end = v.shownCodes();
  ASSERT_FALSE(end.isEmpty());
  EXPECT_EQ(end,
            consecutive(kRecords - static_cast<int>(end.size()), static_cast<int>(end.size())));
  v.grid.scrollToTop();
  v.paint();
  EXPECT_EQ(v.shownCodes(), top);
  EXPECT_LT(v.table.reads, kFewReads);

  // The last row made current: the table stands on the last record.
  v.table.reads = 0;
  v.grid.setCurrentIndex(v.grid.Model().index(kRecords - 1, 0));
  v.paint();
  EXPECT_EQ(v.table.FieldByName(q("CODE")).AsString(), code(kRecords - 1));
  EXPECT_LT(v.table.reads, kFewReads);
  EXPECT_EQ(v.errors, QStringList());
}

// Row by row far past the rows the grid keeps, down and back up: each row
// shows its own record, whether the table reads the rows beside itself
// (texts made from the kept bytes) or the grid walks it (a text handler).
TEST_F(LargeTable, RowsReadOneByOneDownAndBackUpShowTheirOwnRecords) {
  constexpr int kRows = 1500;
  for (const bool handler : {false, true}) {
    SCOPED_TRACE(handler ? "walked" : "read beside the table");
    View v(db.DatabaseName(), 0, false);
    if (handler)
      v.table.FieldByName(q("NAME")).OnGetText = [](const ds::Field& f, bool) {
        return f.AsString().toLower();
      };
    v.grid.Model().Reload();
    v.grid.Model().SyncNow();
    const QString name = handler ? q("n") : q("N");
    auto check = [&](int r) {
      ASSERT_EQ(cell(v.grid, r, 0), code(r)) << r;
      ASSERT_EQ(cell(v.grid, r, 1), name + code(r)) << r;
    };
    for (int r = 0; r < kRows; ++r) ASSERT_NO_FATAL_FAILURE(check(r));
    for (int r = kRows - 1; r >= 0; --r) ASSERT_NO_FATAL_FAILURE(check(r));
    // The last rows read both ways are still the window's.
    for (int r = 0; r < 40; ++r) ASSERT_NO_FATAL_FAILURE(check(r));
    EXPECT_EQ(v.errors, QStringList());
  }
}

TEST_F(LargeTable, AJumpIntoTheMiddleShowsConsecutiveRecords) {
  for (const Reach& reach : kReaches) {
    SCOPED_TRACE(reach.name);
    View v(db.DatabaseName(), reach.options, reach.positioner);
    v.table.reads = 0;
    v.grid.verticalScrollBar()->setValue(kRecords / 2);
    v.paint();
    const QStringList middle = v.shownCodes();
    ASSERT_GE(middle.size(), 5);
    EXPECT_EQ(middle, consecutive(middle.front().toInt(), static_cast<int>(middle.size())));
    // The tag position is an estimate; it lands inside, not at an end.
    EXPECT_GT(middle.front().toInt(), kRecords / 4);
    EXPECT_LT(middle.front().toInt(), kRecords * 3 / 4);
    // A step down from there goes on in order.
    v.grid.verticalScrollBar()->setValue(v.grid.verticalScrollBar()->value() + 5);
    v.paint();
    EXPECT_EQ(v.shownCodes().front(), code(middle.front().toInt() + 5));
    EXPECT_LT(v.table.reads, kFewReads);
    EXPECT_EQ(v.errors, QStringList());
  }
}

TEST_F(LargeTable, TheTableFoundByKeyBringsTheViewAlong) {
  for (const Reach& reach : kReaches) {
    SCOPED_TRACE(reach.name);
    View v(db.DatabaseName(), reach.options, reach.positioner);
    v.table.reads = 0;
    v.table.FindNearest({q("073210")});
    v.paint();
    const int row = v.grid.currentIndex().row();
    EXPECT_EQ(cell(v.grid, row, 0), q("073210"));
    EXPECT_TRUE(v.shownCodes().contains(q("073210")));
    EXPECT_GT(row, kRecords / 2);
    EXPECT_LT(v.table.reads, kFewReads);
    EXPECT_EQ(v.errors, QStringList());
  }
}

}  // namespace
