// Table core against SQLite: bulk append, natural-order scan, field reads and
// memo write/read, on the same rows in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "xbase/Engine.h"
#include "xbase/Field.h"
#include "xbase/Table.h"

namespace {

// Each benchmark has an xb::Table form and an SQLite form that do the same work, so their items
// per second compare directly. The append and memo pairs build a fresh scratch folder in every
// iteration and delete it with the clock paused. The scan and field-read pairs share one filled
// fixture, taken before their timed loops so that its building is not counted. Sums and counts go
// to DoNotOptimize, which keeps the compiler from dropping the reads.
constexpr long kRows = 1000000;
constexpr long kMemoRows = 100000;

using bench::createMembers;

// Starts at row 0 and leaves perRecord false, so one append lock covers the whole run instead of
// locks for each record.
void appendMembers(xb::Table& t, long rows) {
  bench::appendMembers(t, 0, rows);
}

// One shared table and database for the read benchmarks, made once.
struct ReadFixture {
  std::filesystem::path dir = bench::scratchDir("read");
  xb::Engine engine;
  xb::Table* table = nullptr;
  std::unique_ptr<bench::Sqlite> db;
  ReadFixture() {
    table = createMembers(engine, dir);
    appendMembers(*table, kRows);
    db = std::make_unique<bench::Sqlite>(dir / "members.db");
    bench::sqliteFillMembers(*db, kRows);
  }
  // This body runs before db is destroyed, so the folder goes while SQLite's file is still open,
  // which Linux allows.
  ~ReadFixture() { std::filesystem::remove_all(dir); }
};

ReadFixture& readFixture() {
  // Built at the first call, so a run filtered to the append or memo benchmarks never pays for the
  // million rows.
  static ReadFixture f;
  return f;
}

void BM_Append1M_Xbase(benchmark::State& state) {
  for (auto _ : state) {
    auto dir = bench::scratchDir("append");
    {
      // The inner block ends before PauseTiming, so closing the table and destroying the engine
      // count as part of the append.
      xb::Engine engine;
      xb::Table* t = createMembers(engine, dir);
      appendMembers(*t, kRows);
      t->close();
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Append1M_Sqlite(benchmark::State& state) {
  for (auto _ : state) {
    auto dir = bench::scratchDir("append-sqlite");
    {
      // Opened directly, not through openSqlite, so SQLite keeps its default page cache here.
      bench::Sqlite db(dir / "members.db");
      bench::sqliteFillMembers(db, kRows);
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Scan_Xbase(benchmark::State& state) {
  xb::Table& t = *readFixture().table;
  for (auto _ : state) {
    long live = 0;
    for (int rc = t.top(); rc == 0 && !t.eof(); rc = t.skip(1)) live += t.deleted() ? 0 : 1;
    benchmark::DoNotOptimize(live);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Scan_Sqlite(benchmark::State& state) {
  auto& db = *readFixture().db;
  sqlite3_stmt* st = db.prepare("SELECT rowid FROM meb_mast");
  for (auto _ : state) {
    long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_reset(st);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FieldRead_Xbase(benchmark::State& state) {
  xb::Table& t = *readFixture().table;
  // Looked up by name once, outside the timing; the loop then relies on bytes() showing the record
  // that skip has reached.
  xb::Field& flo = *t.field("FLO_NO");
  xb::Field& name = *t.field("MEB_NA");
  xb::Field& day = *t.field("BIR_DAY");
  for (auto _ : state) {
    unsigned long sum = 0;
    // Indexes 5, 7 and 7 are the last bytes of fields 6, 8 and 8 wide. Row 123 holds 974037,
    // N0000123 and 19730412, so it adds '7', '3' and '2': 55 + 51 + 50 = 156.
    for (int rc = t.top(); rc == 0 && !t.eof(); rc = t.skip(1))
      sum += static_cast<unsigned char>(flo.bytes()[5]) +
             static_cast<unsigned char>(name.bytes()[7]) +
             static_cast<unsigned char>(day.bytes()[7]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FieldRead_Sqlite(benchmark::State& state) {
  auto& db = *readFixture().db;
  sqlite3_stmt* st = db.prepare("SELECT flo_no, meb_na, bir_day FROM meb_mast");
  for (auto _ : state) {
    unsigned long sum = 0;
    // A column's text pointer holds only until the next step, so its byte is added at once.
    while (sqlite3_step(st) == SQLITE_ROW)
      sum += sqlite3_column_text(st, 0)[5] + sqlite3_column_text(st, 1)[7] +
             sqlite3_column_text(st, 2)[7];
    sqlite3_reset(st);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Whole 19-byte pieces (UTF-8) are added until 300 is reached, so no character is cut. Memo 0
// starts at 7 bytes and ends at 7 + 16 * 19 = 311.
std::string memoText(long i) {
  std::string s = "memo " + std::to_string(i) + " ";
  while (s.size() < 300) s += "寺廟管理 notes ";
  return s;
}

void BM_Memo_Xbase(benchmark::State& state) {
  for (auto _ : state) {
    auto dir = bench::scratchDir("memo");
    {
      xb::Engine engine;
      xb::Table* t = xb::Table::create(engine, (dir / "NOTES.DBF").string(),
                                       {{"ID", 'C', 6, 0}, {"NOTE", 'M', 4, 0}});
      if (!t) throw std::runtime_error("create failed");
      t->lockAppend();
      for (long i = 0; i < kMemoRows; ++i) {
        t->appendStart();
        t->field(0).assign(std::to_string(i));
        t->field(1).assignMemo(memoText(i));
        if (t->append() != 0) throw std::runtime_error("append failed");
      }
      t->unlock();
      std::string text;
      std::size_t total = 0;
      for (int rc = t->top(); rc == 0 && !t->eof(); rc = t->skip(1)) {
        t->field(1).memoText(text);
        total += text.size();
      }
      benchmark::DoNotOptimize(total);
      t->close();
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMemoRows);
}

void BM_Memo_Sqlite(benchmark::State& state) {
  for (auto _ : state) {
    auto dir = bench::scratchDir("memo-sqlite");
    {
      bench::Sqlite db(dir / "notes.db");
      db.exec("CREATE TABLE notes(id TEXT, note TEXT)");
      db.exec("BEGIN");
      sqlite3_stmt* ins = db.prepare("INSERT INTO notes VALUES(?, ?)");
      for (long i = 0; i < kMemoRows; ++i) {
        std::string id = std::to_string(i), text = memoText(i);
        // SQLITE_TRANSIENT makes SQLite copy the text, since both strings die at the end of each
        // pass while the bindings outlast it.
        sqlite3_bind_text(ins, 1, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(ins) != SQLITE_DONE) throw std::runtime_error("insert");
        sqlite3_reset(ins);
      }
      sqlite3_finalize(ins);
      db.exec("COMMIT");
      sqlite3_stmt* sel = db.prepare("SELECT note FROM notes");
      std::size_t total = 0;
      while (sqlite3_step(sel) == SQLITE_ROW)
        total += static_cast<std::size_t>(sqlite3_column_bytes(sel, 0));
      // Must precede db's destructor: sqlite3_close refuses to close while a statement is open.
      sqlite3_finalize(sel);
      benchmark::DoNotOptimize(total);
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kMemoRows);
}

}  // namespace

// Three fixed iterations bound the slow table-building runs; benchmarks without a count let the
// library choose one.
BENCHMARK(BM_Append1M_Xbase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Append1M_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Scan_Xbase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldRead_Xbase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldRead_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memo_Xbase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Memo_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
