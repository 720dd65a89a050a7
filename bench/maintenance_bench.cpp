// The database tool's pack and reindex of MEB_MAST with its three tags at
// 100,000 and 1,000,000 rows (ten times the largest table of an office),
// each as the tool runs it: the open table closed, the work done through an
// engine instance of its own (the pack exclusively), the table opened again.
// The peer is the engine benchmark's, SQLite with the same rows and
// indexes in the same run: the pack is a DELETE of the same tenth of the
// rows and VACUUM (which rebuilds the indexes), the reindex is REINDEX.
#include <benchmark/benchmark.h>

#include <QString>
#include <fstream>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "QtBenchMain.h"
#include "ScopeTable.h"
#include "TableMaintenance.h"
#include "compat/Data4.h"

namespace {

// Every tenth row carries the deletion mark.
constexpr long kDeleteEvery = 10;

// MEB_MAST with every tenth row deleted and its production index, and the
// same rows and indexes in SQLite; one per size, made once and copied
// before each pack.
struct Fixture {
  long rows;
  std::filesystem::path dir;

  explicit Fixture(long n) : rows(n), dir(bench::scratchDir("maintenance" + std::to_string(n))) {
    xb::Engine engine;
    xb::Table* t = bench::createMembers(engine, dir);
    bench::appendMembers(*t, 0, rows);
    const long header = t->headerLength(), width = t->recordWidth();
    t->close();
    {
      std::fstream dbf(dir / "MEB_MAST.DBF", std::ios::in | std::ios::out | std::ios::binary);
      for (long r = 1; r <= rows; r += kDeleteEvery) {
        dbf.seekp(header + (r - 1) * width);
        dbf.put('*');
      }
      if (!dbf) throw std::runtime_error("cannot mark the deleted rows");
    }
    engine.settings.accessMode = 2;
    t = xb::Table::open(engine, (dir / "MEB_MAST.DBF").string());
    if (!t) throw std::runtime_error("cannot open MEB_MAST");
    {
      xb::TableIndexes indexes(*t);
      if (!indexes.create("", bench::kMembersTags)) throw std::runtime_error("index failed");
    }
    t->close();
    auto db = bench::openSqlite(dir / "members.db");
    bench::sqliteFillMembers(*db, rows);
    db->exec(bench::kMembersIndexes);
  }
  ~Fixture() { std::filesystem::remove_all(dir); }

  QString table() const { return QString::fromStdString((dir / "MEB_MAST.DBF").string()); }
  std::filesystem::path copy(const std::string& name, std::initializer_list<const char*> files) {
    auto target = bench::scratchDir(name);
    for (const char* f : files) std::filesystem::copy_file(dir / f, target / f);
    return target;
  }
};

Fixture& fixture(long rows) {
  return bench::fixtureOfSize<Fixture>(rows);
}

void BM_ScopePack_Xbase(benchmark::State& state) {
  Fixture& f = fixture(state.range(0));
  const long kept = f.rows - (f.rows + kDeleteEvery - 1) / kDeleteEvery;
  for (auto _ : state) {
    state.PauseTiming();
    const auto dir = f.copy("scope-pack", {"MEB_MAST.DBF", "MEB_MAST.CDX"});
    {
      dbscope::ScopeTable scope;
      scope.Open(QString::fromStdString((dir / "MEB_MAST.DBF").string()));
      state.ResumeTiming();
      dbscope::TableMaintenance(scope).Pack();
      state.PauseTiming();
      if (d4recCount(scope.Table.Handle()) != kept) state.SkipWithError("wrong count");
    }
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * f.rows);
  state.counters["peak_MB"] = bench::peakMb();
}

void BM_ScopePack_Sqlite(benchmark::State& state) {
  Fixture& f = fixture(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const auto dir = f.copy("scope-pack-sqlite", {"members.db"});
    {
      auto db = bench::openSqlite(dir / "members.db");
      state.ResumeTiming();
      db->exec("DELETE FROM meb_mast WHERE (rowid - 1) % 10 = 0");
      db->exec("VACUUM");
      state.PauseTiming();
    }
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * f.rows);
  state.counters["peak_MB"] = bench::peakMb();
}

void BM_ScopeReindex_Xbase(benchmark::State& state) {
  Fixture& f = fixture(state.range(0));
  dbscope::ScopeTable scope;
  scope.Open(f.table());
  for (auto _ : state) dbscope::TableMaintenance(scope).Reindex();
  if (scope.TagNames().size() != 3) state.SkipWithError("tags lost");
  state.SetItemsProcessed(state.iterations() * f.rows);
  state.counters["peak_MB"] = bench::peakMb();
}

void BM_ScopeReindex_Sqlite(benchmark::State& state) {
  Fixture& f = fixture(state.range(0));
  auto db = bench::openSqlite(f.dir / "members.db");
  for (auto _ : state) db->exec("REINDEX");
  state.SetItemsProcessed(state.iterations() * f.rows);
  state.counters["peak_MB"] = bench::peakMb();
}

BENCHMARK(BM_ScopePack_Xbase)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScopePack_Sqlite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScopeReindex_Xbase)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScopeReindex_Sqlite)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runWithQtCore(argc, argv);
}
