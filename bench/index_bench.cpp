// Indexes against SQLite: building a tag over a million rows, seeking keys,
// walking in key order and appending with the index kept up, on the same
// rows in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSupport.h"
#include "xbase/Engine.h"
#include "xbase/Field.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace {

constexpr long kRows = 1000000;
constexpr long kAppendRows = 100000;
constexpr long kSeeks = 10000;

const std::vector<xb::TagDescription> kTags{{"MEB_MAST", "FLO_NO+SEQ_NO", ".NOT. DELETED()", 0, 0}};

void appendMembers(xb::Table& t, long first, long rows) {
  if (t.lockAppend() != 0) throw std::runtime_error("append lock refused");
  bench::MemberRow row;
  for (long i = first; i < first + rows; ++i) {
    row.fill(i);
    t.appendStart();
    for (int f = 0; f < 11; ++f) t.field(f).assign(row.values[f]);
    if (t.append() != 0) throw std::runtime_error("append failed");
  }
  t.unlock();
}

// The key of row i as the seeks look for it.
std::string memberKey(long i) {
  bench::MemberRow row;
  row.fill(i);
  return std::string(row.values[0]) + row.values[1];
}

// A million rows in a table and in SQLite, each with its index built once.
struct IndexedFixture {
  std::filesystem::path dir = bench::scratchDir("indexed");
  xb::Engine engine;
  xb::Table* table = nullptr;
  std::unique_ptr<xb::TableIndexes> indexes;
  std::unique_ptr<bench::Sqlite> db;
  IndexedFixture() {
    table = xb::Table::create(engine, (dir / "MEB_MAST.DBF").string(), bench::membersFields());
    if (!table) throw std::runtime_error("create failed");
    appendMembers(*table, 0, kRows);
    indexes = std::make_unique<xb::TableIndexes>(*table);
    if (!indexes->create("", kTags)) throw std::runtime_error("index failed");
    indexes->select(indexes->defaultTag());
    db = std::make_unique<bench::Sqlite>(dir / "members.db");
    bench::sqliteFillMembers(*db, kRows);
    db->exec("CREATE INDEX meb_key ON meb_mast(flo_no, seq_no)");
  }
  ~IndexedFixture() {
    indexes.reset();
    table->close();
    std::filesystem::remove_all(dir);
  }
};

IndexedFixture& fixture() {
  static IndexedFixture f;
  return f;
}

void BM_BuildIndex1M_Xbase(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    if (f.indexes->reindex() != 0) state.SkipWithError("reindex failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_BuildIndex1M_Sqlite(benchmark::State& state) {
  auto& db = *fixture().db;
  for (auto _ : state) {
    db.exec("DROP INDEX IF EXISTS meb_build");
    db.exec("CREATE INDEX meb_build ON meb_mast(flo_no, seq_no)");
  }
  db.exec("DROP INDEX IF EXISTS meb_build");
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Seek10k_Xbase(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    long found = 0;
    for (long i = 0; i < kSeeks; ++i) found += f.indexes->seek(memberKey(i * 97 % kRows)) == 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_Seek10k_Sqlite(benchmark::State& state) {
  auto& db = *fixture().db;
  sqlite3_stmt* st = db.prepare("SELECT rowid FROM meb_mast WHERE flo_no = ? AND seq_no = ?");
  for (auto _ : state) {
    long found = 0;
    for (long i = 0; i < kSeeks; ++i) {
      bench::MemberRow row;
      row.fill(i * 97 % kRows);
      sqlite3_bind_text(st, 1, row.values[0], -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, row.values[1], -1, SQLITE_TRANSIENT);
      found += sqlite3_step(st) == SQLITE_ROW;
      sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(found);
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_KeyOrderWalk1M_Xbase(benchmark::State& state) {
  auto& f = fixture();
  for (auto _ : state) {
    long rows = 0;
    for (int rc = f.indexes->top(); rc == 0; rc = f.indexes->skip(1)) ++rows;
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_KeyOrderWalk1M_Sqlite(benchmark::State& state) {
  auto& db = *fixture().db;
  sqlite3_stmt* st = db.prepare("SELECT rowid FROM meb_mast ORDER BY flo_no, seq_no");
  for (auto _ : state) {
    long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) ++rows;
    sqlite3_reset(st);
    benchmark::DoNotOptimize(rows);
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_AppendIndexed100k_Xbase(benchmark::State& state) {
  for (auto _ : state) {
    auto dir = bench::scratchDir("append-indexed");
    {
      xb::Engine engine;
      xb::Table* t =
          xb::Table::create(engine, (dir / "MEB_MAST.DBF").string(), bench::membersFields());
      xb::TableIndexes indexes(*t);
      if (!indexes.create("", kTags)) state.SkipWithError("index failed");
      appendMembers(*t, 0, kAppendRows);
      t->close();
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppendRows);
}

void BM_AppendIndexed100k_Sqlite(benchmark::State& state) {
  for (auto _ : state) {
    auto dir = bench::scratchDir("append-indexed-sqlite");
    {
      bench::Sqlite db(dir / "members.db");
      db.exec(bench::kMembersDdl);
      db.exec("CREATE INDEX meb_key ON meb_mast(flo_no, seq_no)");
      db.exec("BEGIN");
      sqlite3_stmt* st = db.prepare(bench::kMembersInsert);
      bench::MemberRow row;
      for (long i = 0; i < kAppendRows; ++i) {
        row.fill(i);
        for (int f = 0; f < 11; ++f) sqlite3_bind_text(st, f + 1, row.values[f], -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
      }
      sqlite3_finalize(st);
      db.exec("COMMIT");
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kAppendRows);
}

}  // namespace

BENCHMARK(BM_BuildIndex1M_Xbase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex1M_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek10k_Xbase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Seek10k_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyOrderWalk1M_Xbase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyOrderWalk1M_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendIndexed100k_Xbase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendIndexed100k_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
