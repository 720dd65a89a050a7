// The data grid's model scrolled page by page over 100,000 records in tag
// order, against SQLite reading the same rows in index order in the same
// run: a plain cursor, and Qt's SQL query model when Qt has its SQL module.
// A page is 30 rows of two columns, as a record window's grid shows them.
#include <benchmark/benchmark.h>

#include <QString>
#include <memory>

#include "BenchSupport.h"
#include "QtBenchMain.h"
#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Field4.h"
#include "compat/Index4.h"
#include "data/TCB4Database.h"
#include "data/TCB4Table.h"
#include "dataset/DataSource.h"
#include "grid/DataSetModel.h"
#ifdef GRID_BENCH_QTSQL
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#endif

namespace {

constexpr int kRecords = 100000;
// 100,000 rows make 3,333 full pages and a last one of 10 rows (99990 to 99999), so the page loops
// also test the row against the row count.
constexpr int kPage = 30;

// The table (stored in descending code order, read by its ascending tag)
// and the SQLite database, made once.
struct Fixture {
  // Initialised before the constructor body runs, which needs the folder for both the table and
  // big.db.
  std::filesystem::path dir = bench::scratchDir("grid");
  std::unique_ptr<bench::Sqlite> sqlite;
  data::TCB4Database db;

  Fixture() {
    makeTable();
    sqlite = std::make_unique<bench::Sqlite>(dir / "big.db");
    sqlite->exec("CREATE TABLE big(code TEXT, name TEXT)");
    // One transaction holds all the inserts; without it each row would be committed on its own.
    sqlite->exec("BEGIN");
    sqlite3_stmt* st = sqlite->prepare("INSERT INTO big VALUES(?,?)");
    // Counting down puts 099999 in the first row and 000000 in the last, so reading by code runs
    // against the stored order, as in the table made by makeTable.
    for (int i = kRecords - 1; i >= 0; --i) {
      char code[8], name[16];
      // Zero padding makes text order equal number order: 000042 sorts before 000100. Six digits
      // and the terminator fit the 8 bytes.
      std::snprintf(code, sizeof code, "%06d", i);
      std::snprintf(name, sizeof name, "N%06d", i);
      // SQLITE_TRANSIENT has SQLite copy the text, since both buffers live for only one turn of
      // the loop.
      sqlite3_bind_text(st, 1, code, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, name, -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error("sqlite insert");
      // A stepped statement must be reset before new values can be bound to it.
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite->exec("COMMIT");
    // Made after the rows are in, so the index is built in one go instead of being updated 100,000
    // times.
    sqlite->exec("CREATE INDEX big_code ON big(code)");
    db.SetDatabaseName(QStringLiteral("GridBench"));
    db.SetTablePath(QString::fromStdString(dir.string()));
    db.SetIndexPath(QString::fromStdString(dir.string()));
  }
  ~Fixture() { std::filesystem::remove_all(dir); }

  void makeTable() {
    CODE4* cb = code4initP();
    code4safety(cb, 0);
    // The entry with a null name ends the list, as no count is passed to d4create; the tag list
    // ends the same way.
    FIELD4INFO fields[] = {{const_cast<char*>("CODE"), 'C', 6, 0, 0},
                           {const_cast<char*>("NAME"), 'C', 12, 0, 0},
                           {nullptr, 0, 0, 0, 0}};
    TAG4INFO tags[] = {{const_cast<char*>("BIG_CODE"), "CODE", nullptr, 0, 0},
                       {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(cb, (dir / "BIG_MAST.DBF").c_str(), fields, tags);
    if (d == nullptr) throw std::runtime_error("cannot create BIG_MAST");
    for (int i = kRecords - 1; i >= 0; --i) {
      char code[8], name[16];
      std::snprintf(code, sizeof code, "%06d", i);
      std::snprintf(name, sizeof name, "N%06d", i);
      d4appendStart(d, 0);
      f4assign(d4field(d, "CODE"), code);
      f4assign(d4field(d, "NAME"), name);
      if (d4append(d) != 0) throw std::runtime_error("cannot append");
    }
    // The table is closed before its CODE4 is released, and both are done before a benchmark opens
    // the files through TCB4Table.
    d4close(d);
    code4initUndo(cb);
  }
};

Fixture& fixture() {
  // Built on the first call, which each benchmark makes ahead of its timed loop, so making the
  // data is not timed.
  static Fixture f;
  return f;
}

void BM_GridScroll100k_DataSetModel(benchmark::State& state) {
  Fixture& f = fixture();
  data::TCB4Table table;
  // The table is tied to the fixture's connection by name; name, file and tag are all set before
  // Open.
  table.SetDatabaseName(f.db.DatabaseName());
  table.SetTableName(QStringLiteral("BIG_MAST.dbf"));
  table.SetIndexName(QStringLiteral("BIG_CODE"));
  table.Open();
  ds::DataSource source(&table);
  for (auto _ : state) {
    // A new model for each pass, while the table stays open across passes, so opening it is not
    // part of the time.
    grid::DataSetModel model;
    model.AddColumn({QStringLiteral("CODE"), QStringLiteral("CODE"), 60, false});
    model.AddColumn({QStringLiteral("NAME"), QStringLiteral("NAME"), 90, false});
    model.SetDataSource(&source);
    // Synced before the loops because rowCount sets where they end.
    model.SyncNow();
    for (int top = 0; top < model.rowCount(); top += kPage)
      for (int r = top; r < top + kPage && r < model.rowCount(); ++r) {
        benchmark::DoNotOptimize(model.data(model.index(r, 0)));
        benchmark::DoNotOptimize(model.data(model.index(r, 1)));
      }
    // Detached while the source still exists; the model is destroyed at the end of each pass, the
    // source only after the last.
    model.SetDataSource(nullptr);
  }
  // Items are rows, not cells: a pass counts 100,000 though it reads 200,000 texts.
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["peak_MB"] = bench::peakMb();
}

// As a user who cares would read: the statement prepared once, each pass
// in one read transaction.
void BM_GridScroll100k_SqliteCursor(benchmark::State& state) {
  Fixture& f = fixture();
  sqlite3_stmt* st = f.sqlite->prepare("SELECT code, name FROM big ORDER BY code");
  for (auto _ : state) {
    f.sqlite->exec("BEGIN");
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      // The column's bytes last only until the next step, so the text is copied at once; making a
      // QString also matches what Qt code would receive.
      benchmark::DoNotOptimize(
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
      benchmark::DoNotOptimize(
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
      ++rows;
    }
    // Rewinds the statement for the next pass and ends its read before the COMMIT.
    sqlite3_reset(st);
    f.sqlite->exec("COMMIT");
    if (rows != kRecords) state.SkipWithError("wrong row count");
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["peak_MB"] = bench::peakMb();
}

#ifdef GRID_BENCH_QTSQL
void BM_GridScroll100k_QSqlQueryModel(benchmark::State& state) {
  Fixture& f = fixture();
  {
    // The connection handle, query and models live in this inner block because removeDatabase
    // below requires that nothing still uses the connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("grid"));
    db.setDatabaseName(QString::fromStdString((f.dir / "big.db").string()));
    if (!db.open()) {
      state.SkipWithError("QSQLITE not available");
      return;
    }
    for (auto _ : state) {
      QSqlQueryModel model;
      model.setQuery(QSqlQuery(QStringLiteral("SELECT code, name FROM big ORDER BY code"), db));
      // The view asks for more rows as it scrolls.
      for (int top = 0; top < kRecords; top += kPage) {
        while (top + kPage > model.rowCount() && model.canFetchMore()) model.fetchMore();
        // rowCount is only what has been fetched so far. On the last page 99990 + 30 is beyond the
        // end, so canFetchMore is what stops the fetching, and this test keeps the reads within
        // the 100,000 rows.
        for (int r = top; r < top + kPage && r < model.rowCount(); ++r) {
          benchmark::DoNotOptimize(model.data(model.index(r, 0)));
          benchmark::DoNotOptimize(model.data(model.index(r, 1)));
        }
      }
      if (model.rowCount() != kRecords) state.SkipWithError("wrong row count");
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("grid"));
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["peak_MB"] = bench::peakMb();
}
BENCHMARK(BM_GridScroll100k_QSqlQueryModel)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_GridScroll100k_DataSetModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridScroll100k_SqliteCursor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithQtCore(argc, argv);
}
