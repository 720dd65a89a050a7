// Indexes against SQLite on a million MEB_MAST rows with its three tags:
// building them, random seeks, a walk in key order (shared, and on a copy
// opened exclusively), appends with the tags
// kept, and a pack with a tenth of the rows deleted, each beside SQLite doing
// the same on the same rows in the same run. Our tables are opened shared
// (access mode 0), as the programs open them.
//
// SQLite's side: the same three indexes (no FOR filter: it has no deletion
// mark), bulk work in one transaction, its default synchronous setting and a
// 64 MB page cache (about what our index cache may hold); seeks with one
// prepared statement, in autocommit and in one read transaction; the
// walk is SELECT * ... ORDER BY the first tag's columns; the pack is a DELETE
// of the same tenth of the rows, then VACUUM (which rebuilds the indexes).
//
// BM_BuildPeakMemory runs the 1M-row build of the three tags in a child
// process (this program started again) and reports its peak resident size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "xbase/Engine.h"
#include "xbase/Field.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace {

constexpr long kRows = 1000000;
constexpr long kAppendRows = 100000;
constexpr long kSeeks = 1000000;
// Every tenth row is deleted before a pack.
constexpr long kDeleteEvery = 10;

using bench::kMembersTags;
using bench::openSqlite;

std::vector<long> randomRows(long n) {
  return bench::randomRows(n, kRows);
}

// A million rows in a table with its production index and in SQLite with
// the same indexes, made once.
bench::IndexedMembers& fixture() {
  static bench::IndexedMembers f(kRows, "indexed");
  return f;
}

void BM_BuildTags1M_Xbase(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    if (f.indexes->reindex() != 0) state.SkipWithError("reindex failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_BuildTags1M_Sqlite(benchmark::State& state) {
  auto& db = *fixture().db;
  for (auto _ : state) bench::sqliteRebuildIndexes(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Seek1M_Xbase(benchmark::State& state) {
  bench::seekRuns(state, *fixture().indexes, randomRows(kSeeks));
}

void BM_Seek1M_Sqlite(benchmark::State& state) {
  bench::sqliteSeekRuns(state, *fixture().db, randomRows(kSeeks), state.range(0) != 0);
}

// The fixture's table and index copied once and opened exclusively, as a
// program that has the table to itself walks it.
struct ExclusiveCopy {
  std::filesystem::path dir = bench::scratchDir("exclusive");
  xb::Engine engine;
  xb::Table* table = nullptr;
  std::unique_ptr<xb::TableIndexes> indexes;
  ExclusiveCopy() {
    auto& f = fixture();
    if (f.table->flush() != 0) throw std::runtime_error("flush failed");
    const std::filesystem::path from(f.table->path());
    std::filesystem::copy_file(from, dir / from.filename());
    std::filesystem::copy_file(std::filesystem::path(from).replace_extension(".CDX"),
                               dir / "MEB_MAST.CDX");
    engine.settings.accessMode = 2;
    table = xb::Table::open(engine, (dir / from.filename()).string());
    if (!table) throw std::runtime_error("exclusive open failed");
    indexes = std::make_unique<xb::TableIndexes>(*table);
    if (indexes->openProduction() != 0) throw std::runtime_error("index open failed");
    indexes->select(indexes->tag("MEB_MAST"));
  }
  ~ExclusiveCopy() {
    indexes.reset();
    table->close();
    std::filesystem::remove_all(dir);
  }
};

// Argument: the table open shared (0, as the programs open it) or
// exclusively (1).
void BM_KeyOrderWalk1M_Xbase(benchmark::State& state) {
  static std::unique_ptr<ExclusiveCopy> exclusive;
  if (state.range(0) != 0 && !exclusive) exclusive = std::make_unique<ExclusiveCopy>();
  xb::TableIndexes& indexes = state.range(0) != 0 ? *exclusive->indexes : *fixture().indexes;
  // One walk before the timing, as SQLite's walk starts with the pages its
  // build left in its cache: the first walk of a copy, or after the build,
  // reads and decodes every leaf.
  for (int rc = indexes.top(); rc == 0; rc = indexes.skip(1)) {
  }
  for (auto _ : state) {
    long rows = 0;
    for (int rc = indexes.top(); rc == 0; rc = indexes.skip(1)) ++rows;
    if (rows != kRows) state.SkipWithError("walk missed rows");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_KeyOrderWalk1M_Sqlite(benchmark::State& state) {
  auto& db = *fixture().db;
  sqlite3_stmt* st = db.prepare("SELECT * FROM meb_mast ORDER BY flo_no, seq_no");
  for (auto _ : state) {
    long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_reset(st);
    if (rows != kRows) state.SkipWithError("walk missed rows");
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_AppendIndexed100k_Xbase(benchmark::State& state) {
  bench::appendIndexedRuns(state, kAppendRows);
}

void BM_AppendIndexed100k_Sqlite(benchmark::State& state) {
  bench::sqliteAppendIndexedRuns(state, kAppendRows);
}

// The pack sources: the fixture's rows with every tenth one deleted, as a
// table with its production index and as a database, made once and copied
// before each pack.
struct PackSource {
  std::filesystem::path dir = bench::scratchDir("pack-source");
  PackSource() {
    auto& f = fixture();
    f.table->flush();
    std::filesystem::copy_file(f.table->path(), dir / "MEB_MAST.DBF");
    {
      // The deletion marks straight into the copy, then the index over it.
      std::fstream dbf(dir / "MEB_MAST.DBF", std::ios::in | std::ios::out | std::ios::binary);
      for (long r = 1; r <= kRows; r += kDeleteEvery) {
        dbf.seekp(f.table->headerLength() + (r - 1) * f.table->recordWidth());
        dbf.put('*');
      }
      if (!dbf) throw std::runtime_error("cannot mark the pack source");
    }
    xb::Engine engine;
    engine.settings.accessMode = 2;
    xb::Table* t = xb::Table::open(engine, (dir / "MEB_MAST.DBF").string());
    if (!t) throw std::runtime_error("cannot open the pack source");
    {
      xb::TableIndexes indexes(*t);
      if (!indexes.create("", kMembersTags)) throw std::runtime_error("index failed");
    }
    t->close();
    auto db = openSqlite(dir / "members.db");
    bench::sqliteFillMembers(*db, kRows);
    db->exec(bench::kMembersIndexes);
  }
  ~PackSource() { std::filesystem::remove_all(dir); }
  void copyTo(const std::filesystem::path& target, const char* name) const {
    std::filesystem::copy_file(dir / name, target / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
};

PackSource& packSource() {
  static PackSource s;
  return s;
}

void BM_Pack1M_Xbase(benchmark::State& state) {
  auto& source = packSource();
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = bench::scratchDir("pack");
    source.copyTo(dir, "MEB_MAST.DBF");
    source.copyTo(dir, "MEB_MAST.CDX");
    state.ResumeTiming();
    {
      xb::Engine engine;
      xb::Table* t = xb::Table::open(engine, (dir / "MEB_MAST.DBF").string());
      if (!t) state.SkipWithError("open failed");
      {
        xb::TableIndexes indexes(*t);
        if (indexes.openProduction() != 0 || !indexes.production())
          state.SkipWithError("no production index");
        if (t->pack() != 0) state.SkipWithError("pack failed");
        if (t->recordCount() != kRows - kRows / kDeleteEvery) state.SkipWithError("wrong count");
      }
      t->close();
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Pack1M_Sqlite(benchmark::State& state) {
  auto& source = packSource();
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = bench::scratchDir("pack-sqlite");
    source.copyTo(dir, "members.db");
    state.ResumeTiming();
    {
      auto db = openSqlite(dir / "members.db");
      db->exec("DELETE FROM meb_mast WHERE (rowid - 1) % 10 = 0");
      db->exec("VACUUM");
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The highest resident size of this process so far, in kB.
long peakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// In the child: builds the three tags over the table into a file of their
// own and writes "before after" peak sizes in kB to stdout.
int buildForPeak(const char* table) {
  const long before = peakKb();
  xb::Engine engine;
  xb::Table* t = xb::Table::open(engine, table);
  if (!t) return 1;
  int rc = 0;
  {
    xb::TableIndexes indexes(*t);
    const auto target = std::filesystem::path(table).parent_path() / "PEAK.CDX";
    std::filesystem::remove(target);
    if (!indexes.create(target.string(), kMembersTags)) rc = 1;
  }
  t->close();
  std::printf("%ld %ld\n", before, peakKb());
  return rc;
}

void BM_BuildPeakMemory(benchmark::State& state) {
  auto& f = fixture();
  f.table->flush();
  long before = 0, after = 0;
  for (auto _ : state) {
    int out[2];
    if (::pipe(out) != 0) state.SkipWithError("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(out[1], 1);
      ::execl("/proc/self/exe", "index_bench", "--build-peak", f.table->path().c_str(), nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    char text[64] = {};
    const ssize_t got = ::read(out[0], text, sizeof text - 1);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (got <= 0 || std::sscanf(text, "%ld %ld", &before, &after) != 2 || status != 0)
      state.SkipWithError("the build child failed");
  }
  state.counters["peak_MB"] = static_cast<double>(after) / 1024.0;
  state.counters["start_MB"] = static_cast<double>(before) / 1024.0;
}

}  // namespace

BENCHMARK(BM_BuildTags1M_Xbase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildTags1M_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Seek1M_Xbase)->Unit(benchmark::kMillisecond)->Iterations(2);
// 0: each SELECT in autocommit (a lock and a look at the header each);
// 1: all in one read transaction, the fair peer.
BENCHMARK(BM_Seek1M_Sqlite)
    ->ArgName("one_transaction")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_KeyOrderWalk1M_Xbase)
    ->ArgName("exclusive")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_KeyOrderWalk1M_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendIndexed100k_Xbase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendIndexed100k_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pack1M_Xbase)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Pack1M_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--build-peak") == 0) return buildForPeak(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
