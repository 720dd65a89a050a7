// The database tool's main grid scrolled page by page over a table of
// 100,000 and of 1,000,000 records (ten times the largest table of an
// office), in tag order and in natural order, every field a column as the
// tool shows a table it has no column choice for. The peers are those of
// grid_bench: SQLite reading the same rows and columns in index order
// (and in rowid order), in the same run.
#include <benchmark/benchmark.h>

#include <QLocale>
#include <QString>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "QtBenchMain.h"
#include "ScopeTable.h"
#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Field4.h"
#include "grid/DataSetModel.h"

namespace {

constexpr int kPage = 30;

// BIG_MAST with CODE, NAME and QTY, stored in descending code order, and
// the same rows in SQLite; one per size, made once.
struct Fixture {
  int records;
  std::filesystem::path dir;
  std::unique_ptr<bench::Sqlite> sqlite;

  explicit Fixture(int n) : records(n), dir(bench::scratchDir("dbscope" + std::to_string(n))) {
    CODE4* cb = code4initP();
    code4safety(cb, 0);
    FIELD4INFO fields[] = {{const_cast<char*>("CODE"), 'C', 7, 0, 0},
                           {const_cast<char*>("NAME"), 'C', 12, 0, 0},
                           {const_cast<char*>("QTY"), 'N', 10, 2, 0},
                           {nullptr, 0, 0, 0, 0}};
    TAG4INFO tags[] = {{const_cast<char*>("BIG_CODE"), "CODE", nullptr, 0, 0},
                       {nullptr, nullptr, nullptr, 0, 0}};
    DATA4* d = d4create(cb, (dir / "BIG_MAST.DBF").c_str(), fields, tags);
    if (d == nullptr) throw std::runtime_error("cannot create BIG_MAST");
    sqlite = std::make_unique<bench::Sqlite>(dir / "big.db");
    sqlite->exec("CREATE TABLE big(code TEXT, name TEXT, qty REAL)");
    sqlite->exec("BEGIN");
    sqlite3_stmt* st = sqlite->prepare("INSERT INTO big VALUES(?,?,?)");
    for (int i = records - 1; i >= 0; --i) {
      char code[12], name[16];
      std::snprintf(code, sizeof code, "%07d", i);
      std::snprintf(name, sizeof name, "N%07d", i);
      d4appendStart(d, 0);
      f4assign(d4field(d, "CODE"), code);
      f4assign(d4field(d, "NAME"), name);
      f4assignDouble(d4field(d, "QTY"), i % 1000 + 0.5);
      if (d4append(d) != 0) throw std::runtime_error("cannot append");
      sqlite3_bind_text(st, 1, code, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, name, -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, i % 1000 + 0.5);
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error("sqlite insert");
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite->exec("COMMIT");
    sqlite->exec("CREATE INDEX big_code ON big(code)");
    d4close(d);
    code4initUndo(cb);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& fixture(int records) {
  return bench::fixtureOfSize<Fixture>(records);
}

void BM_ScopeGridScroll(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const bool byTag = state.range(1) != 0;
  dbscope::ScopeTable scope;
  scope.Open(QString::fromStdString((f.dir / "BIG_MAST.DBF").string()));
  if (byTag) scope.ChooseTag(QStringLiteral("BIG_CODE"));
  for (auto _ : state) {
    grid::DataSetModel model;
    for (const QString& name : scope.FieldNames()) model.AddColumn({name, name, 80, false});
    model.SetDataSource(&scope.Source);
    model.SyncNow();
    const int columns = model.columnCount();
    for (int top = 0; top < model.rowCount(); top += kPage)
      for (int r = top; r < top + kPage && r < model.rowCount(); ++r)
        for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(model.data(model.index(r, c)));
    if (model.rowCount() != f.records) state.SkipWithError("wrong row count");
    model.SetDataSource(nullptr);
  }
  state.SetItemsProcessed(state.iterations() * f.records);
  state.counters["peak_MB"] = bench::peakMb();
}

// The peer at its best: one prepared statement, each pass in one read transaction.
void BM_SqliteCursor(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const bool byIndex = state.range(1) != 0;
  sqlite3_stmt* st = f.sqlite->prepare(byIndex ? "SELECT code, name, qty FROM big ORDER BY code"
                                               : "SELECT code, name, qty FROM big");
  for (auto _ : state) {
    f.sqlite->exec("BEGIN");
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
      benchmark::DoNotOptimize(
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
      // The quantity's text as the grid shows it (500.5, not 500.50).
      benchmark::DoNotOptimize(
          QString::number(sqlite3_column_double(st, 2), 'g', QLocale::FloatingPointShortest));
      ++rows;
    }
    sqlite3_reset(st);
    f.sqlite->exec("COMMIT");
    if (rows != f.records) state.SkipWithError("wrong row count");
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * f.records);
  state.counters["peak_MB"] = bench::peakMb();
}

// Arguments: records, tag order (1) or natural order (0).
BENCHMARK(BM_ScopeGridScroll)
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCursor)
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Args({1000000, 1})
    ->Args({1000000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithQtCore(argc, argv);
}
