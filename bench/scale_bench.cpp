// How the engine's costs grow with the table: appends with MEB_MAST's three
// tags kept, the tags' build, random seeks and single-record updates (each
// its own change, or a run of them under the file lock) at 100,000,
// 1,000,000 and 4,000,000 rows, each beside SQLite doing the same on the
// same rows in the same run. Per-row time should stay flat or grow as
// log n. Our tables are opened shared (access mode 0), as the programs do.
//
// BM_AppendSlices appends up to BENCH_APPEND_ROWS rows (10,000,000 unless
// set) with the three tags kept, in one of three modes: exclusive open,
// shared under the append lock, and shared with each append taking its own
// locks (as the record windows do); the processor seconds (user and
// system) of each tenth of the rows are its counters, so a slice that grows
// shows at once, also on a machine busy with other work.
//
// Each benchmark reports peak_MB, the highest resident size of the process
// so far: run one benchmark per process to read it as that benchmark's own.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "xbase/TableIndexes.h"

namespace {

constexpr long kSeeks = 200000;
constexpr long kUpdates = 20000;
constexpr long kLockedUpdates = 200000;

// One fixture at a time: the largest takes a few hundred MB of disk.
bench::IndexedMembers& fixture(long rows) {
  static std::unique_ptr<bench::IndexedMembers> current;
  if (!current || current->table->recordCount() != static_cast<std::uint32_t>(rows)) {
    current.reset();
    current = std::make_unique<bench::IndexedMembers>(rows, "scale-" + std::to_string(rows));
  }
  return *current;
}

void finish(benchmark::State& state, long items) {
  state.SetItemsProcessed(state.iterations() * items);
  state.counters["peak_MB"] = bench::peakMb();
}

void BM_ScaleAppend_Xbase(benchmark::State& state) {
  bench::appendIndexedRuns(state, state.range(0));
  state.counters["peak_MB"] = bench::peakMb();
}

void BM_ScaleAppend_Sqlite(benchmark::State& state) {
  bench::sqliteAppendIndexedRuns(state, state.range(0));
  state.counters["peak_MB"] = bench::peakMb();
}

void BM_ScaleBuild_Xbase(benchmark::State& state) {
  auto& f = fixture(state.range(0));
  for (auto _ : state)
    if (f.indexes->reindex() != 0) state.SkipWithError("reindex failed");
  finish(state, state.range(0));
}

void BM_ScaleBuild_Sqlite(benchmark::State& state) {
  auto& db = *fixture(state.range(0)).db;
  for (auto _ : state) bench::sqliteRebuildIndexes(db);
  finish(state, state.range(0));
}

long pageFaults() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return use.ru_minflt + use.ru_majflt;
}

// The benchmark's seeks (`timed`), with their page faults per seek and the
// resident memory they added (the decoded nodes or pages kept): a cold
// seek on a big index touches memory for the first time, which costs more
// on some machines (virtual ones) than on others. Then the same seeks once
// more (`again`, answering its processor seconds) as warm_us per seek:
// every node or page is read by then, so the rise of warm_us with the size
// is the search's own, and the rest of the timed figure is the first reads.
template <class Timed, class Again>
void seekLine(benchmark::State& state, Timed&& timed, Again&& again) {
  const std::vector<long> rows = bench::randomRows(kSeeks, state.range(0));
  const long before = pageFaults();
  const double resident = bench::residentMb();
  timed(rows);
  state.counters["added_MB"] = bench::residentMb() - resident;
  state.counters["faults_per_seek"] =
      static_cast<double>(pageFaults() - before) / static_cast<double>(state.iterations() * kSeeks);
  state.counters["warm_us"] = again(rows) * 1e6 / kSeeks;
  state.counters["peak_MB"] = bench::peakMb();
}

void BM_ScaleSeek_Xbase(benchmark::State& state) {
  auto& f = fixture(state.range(0));
  seekLine(
      state, [&](const std::vector<long>& rows) { bench::seekRuns(state, *f.indexes, rows); },
      [&](const std::vector<long>& rows) {
        const std::vector<std::string> keys = bench::seekKeys(rows);
        const double start = bench::cpuSeconds();
        if (bench::seekPass(*f.indexes, keys) != keys.size())
          state.SkipWithError("a key was not found");
        return bench::cpuSeconds() - start;
      });
}

// One read transaction and a prepared statement, as a careful program would.
void BM_ScaleSeek_Sqlite(benchmark::State& state) {
  auto& db = *fixture(state.range(0)).db;
  seekLine(
      state, [&](const std::vector<long>& rows) { bench::sqliteSeekRuns(state, db, rows, true); },
      [&](const std::vector<long>& rows) {
        const std::vector<std::string> keys = bench::seekKeys(rows);
        sqlite3_stmt* st = db.prepare(bench::kSeekSql);
        const double start = bench::cpuSeconds();
        if (bench::sqliteSeekPass(db, st, keys, true) != keys.size())
          state.SkipWithError("a key was not found");
        const double seconds = bench::cpuSeconds() - start;
        sqlite3_finalize(st);
        return seconds;
      });
}

// A new name for a random record, one write at a time, each its own change
// (our write takes its record lock and commits the index; SQLite commits
// each UPDATE, without waiting for the disk, as we do not either).
std::string newName(long i, std::int64_t round) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "U%07ld", (i + round * 7) % 10000000);
  return buf;
}

// Under the file lock (`locked`) the writes make one change until unlock,
// as a bulk edit's do; SQLite then runs them in one transaction.
void updateXbase(benchmark::State& state, long updates, bool locked) {
  auto& f = fixture(state.range(0));
  const std::vector<long> rows = bench::randomRows(updates, state.range(0));
  xb::Field& name = *f.table->field("MEB_NA");
  std::int64_t round = 0;
  for (auto _ : state) {
    ++round;
    if (locked && f.table->lockAll() != 0) state.SkipWithError("file lock refused");
    for (long r : rows) {
      if (f.table->go(static_cast<std::uint32_t>(r + 1)) != 0) state.SkipWithError("go failed");
      name.assign(newName(r, round));
      if (f.table->write() != 0) state.SkipWithError("write failed");
    }
    if (locked && f.table->unlock() != 0) state.SkipWithError("unlock failed");
  }
  finish(state, updates);
}

void updateSqlite(benchmark::State& state, long updates, bool locked) {
  auto& db = *fixture(state.range(0)).db;
  const std::vector<long> rows = bench::randomRows(updates, state.range(0));
  db.exec("PRAGMA synchronous = OFF");
  sqlite3_stmt* st = db.prepare("UPDATE meb_mast SET meb_na = ? WHERE rowid = ?");
  std::int64_t round = 0;
  for (auto _ : state) {
    ++round;
    if (locked) db.exec("BEGIN");
    for (long r : rows) {
      const std::string n = newName(r, round);
      sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(st, 2, r + 1);
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("update failed");
      sqlite3_reset(st);
    }
    if (locked) db.exec("COMMIT");
  }
  sqlite3_finalize(st);
  db.exec("PRAGMA synchronous = FULL");
  finish(state, updates);
}

void BM_ScaleUpdate_Xbase(benchmark::State& state) {
  updateXbase(state, kUpdates, false);
}

void BM_ScaleUpdate_Sqlite(benchmark::State& state) {
  updateSqlite(state, kUpdates, false);
}

void BM_ScaleLockedUpdate_Xbase(benchmark::State& state) {
  updateXbase(state, kLockedUpdates, true);
}

void BM_ScaleLockedUpdate_Sqlite(benchmark::State& state) {
  updateSqlite(state, kLockedUpdates, true);
}

long appendRows() {
  const char* n = std::getenv("BENCH_APPEND_ROWS");
  return n ? std::atol(n) : 10000000;
}

// Mode 0: exclusive open; 1: shared under the append lock; 2: shared, each
// append locking on its own.
void BM_AppendSlices(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const long rows = appendRows();
  const long slice = rows / 10;
  std::vector<double> seconds(10);
  for (auto _ : state) {
    auto dir = bench::scratchDir("append-slices");
    {
      xb::Engine engine;
      engine.settings.accessMode = mode == 0 ? 2 : 0;
      xb::Table* t = bench::createMembers(engine, dir);
      {
        xb::TableIndexes indexes(*t);
        if (!indexes.create("", bench::kMembersTags)) state.SkipWithError("index failed");
        for (int s = 0; s < 10; ++s) {
          const double start = bench::cpuSeconds();
          bench::appendMembers(*t, s * slice, slice, mode == 2);
          if (t->flush() != 0) state.SkipWithError("flush failed");
          seconds[static_cast<std::size_t>(s)] = bench::cpuSeconds() - start;
        }
      }
      if (t->recordCount() != static_cast<std::uint32_t>(10 * slice))
        state.SkipWithError("rows missing");
      t->close();
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  for (int s = 0; s < 10; ++s)
    state.counters["s" + std::to_string(s + 1)] = seconds[static_cast<std::size_t>(s)];
  finish(state, 10 * slice);
}

}  // namespace

#define SIZES Arg(100000)->Arg(1000000)->Arg(4000000)
BENCHMARK(BM_ScaleAppend_Xbase)->SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScaleAppend_Sqlite)->SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScaleBuild_Xbase)->SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScaleBuild_Sqlite)->SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScaleSeek_Xbase)->SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScaleSeek_Sqlite)->SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScaleUpdate_Xbase)->SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScaleUpdate_Sqlite)->SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScaleLockedUpdate_Xbase)->SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ScaleLockedUpdate_Sqlite)->SIZES->Unit(benchmark::kMillisecond)->Iterations(1);
#undef SIZES
BENCHMARK(BM_AppendSlices)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
