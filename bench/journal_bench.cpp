// What crash safety costs: a single-record update and a single append (one
// append lock each, as the office's windows save) on a shared table with a
// production index, without the rollback journal, with it, and with it
// synced at its commit points; SQLite doing the same row by row in
// autocommit (rollback journal, synchronous off and full) in the same run.
// Arguments: records in the table (what users reach, and ten times that).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "BenchSupport.h"
#include "xbase/Engine.h"
#include "xbase/Field.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace {

enum Mode { kNoJournal = 0, kJournal = 1, kDurable = 2 };

const std::vector<xb::TagDescription>& memberTags() {
  static const std::vector<xb::TagDescription> tags{{"MEB_MAST", "FLO_NO+SEQ_NO", "", 0, 0},
                                                    {"MEB_NA", "MEB_NA", ".NOT. DELETED()", 0, 0}};
  return tags;
}

// One table per size, made once, shared by the modes (each changes records
// in place or appends a few hundred; the size barely moves).
struct Members {
  std::filesystem::path dir;
  std::string path;
  explicit Members(long rows) : dir(bench::scratchDir("journal-" + std::to_string(rows))) {
    xb::Engine engine;
    xb::Table* t =
        xb::Table::create(engine, (dir / "MEB_MAST.DBF").string(), bench::membersFields());
    if (!t) throw std::runtime_error("create failed");
    path = t->path();
    {
      xb::TableIndexes indexes(*t);
      if (!indexes.create("", memberTags())) throw std::runtime_error("index failed");
      t->lockAppend();
      bench::MemberRow row;
      for (long i = 0; i < rows; ++i) {
        row.fill(i);
        t->appendStart();
        for (int f = 0; f < 11; ++f) t->field(f).assign(row.values[f]);
        if (t->append() != 0) throw std::runtime_error("append failed");
      }
      t->unlock();
    }
    t->close();
  }
  ~Members() { std::filesystem::remove_all(dir); }
};

Members& members(long rows) {
  return bench::fixtureOfSize<Members>(rows);
}

// The table open shared with its production index, the engine set to `mode`.
struct Open {
  xb::Engine engine;
  xb::Table* table = nullptr;
  std::unique_ptr<xb::TableIndexes> indexes;
  Open(const std::string& path, Mode mode) {
    engine.settings.journal = mode != kNoJournal;
    engine.settings.durable = mode == kDurable;
    table = xb::Table::open(engine, path);
    if (!table) throw std::runtime_error("open failed");
    indexes = std::make_unique<xb::TableIndexes>(*table);
    if (indexes->openProduction() != 0) throw std::runtime_error("index open failed");
  }
  ~Open() {
    indexes.reset();
    table->close();
  }
};

void BM_UpdateOne_Xbase(benchmark::State& state) {
  Open open(members(state.range(0)).path, static_cast<Mode>(state.range(1)));
  xb::Table& t = *open.table;
  std::mt19937 rng(1);
  const auto count = t.recordCount();
  long n = 0;
  for (auto _ : state) {
    t.go(1 + rng() % count);
    // A new name moves the record's key in the name tag.
    t.field(2).assign("U" + std::to_string(n++ % 1000000));
    if (t.write() != 0) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_AppendOne_Xbase(benchmark::State& state) {
  Open open(members(state.range(0)).path, static_cast<Mode>(state.range(1)));
  xb::Table& t = *open.table;
  bench::MemberRow row;
  long i = state.range(0);
  for (auto _ : state) {
    row.fill(i++);
    t.appendStart();
    for (int f = 0; f < 11; ++f) t.field(f).assign(row.values[f]);
    if (t.append() != 0) state.SkipWithError("append failed");
  }
  state.SetItemsProcessed(state.iterations());
}

// SQLite with an index on the same keys; argument 1: synchronous off (0) or
// full (2), the rollback journal in both.
struct SqliteMembers {
  std::filesystem::path dir;
  std::unique_ptr<bench::Sqlite> db;
  SqliteMembers(long rows, int sync) : dir(bench::scratchDir("journal-sqlite")) {
    db = std::make_unique<bench::Sqlite>(dir / "members.db");
    bench::sqliteFillMembers(*db, rows);
    db->exec("CREATE INDEX meb_key ON meb_mast(flo_no, seq_no)");
    db->exec("CREATE INDEX meb_na ON meb_mast(meb_na)");
    db->exec("PRAGMA journal_mode=DELETE");
    db->exec(sync == 2 ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
  }
  ~SqliteMembers() {
    db.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_UpdateOne_Sqlite(benchmark::State& state) {
  SqliteMembers s(state.range(0), static_cast<int>(state.range(1)));
  sqlite3_stmt* st = s.db->prepare("UPDATE meb_mast SET meb_na = ? WHERE rowid = ?");
  std::mt19937 rng(1);
  long n = 0;
  for (auto _ : state) {
    const std::string name = "U" + std::to_string(n++ % 1000000);
    sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, 1 + rng() % state.range(0));
    if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("update failed");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations());
}

void BM_AppendOne_Sqlite(benchmark::State& state) {
  SqliteMembers s(state.range(0), static_cast<int>(state.range(1)));
  sqlite3_stmt* st = s.db->prepare(bench::kMembersInsert);
  bench::MemberRow row;
  long i = state.range(0);
  for (auto _ : state) {
    row.fill(i++);
    for (int f = 0; f < 11; ++f) sqlite3_bind_text(st, f + 1, row.values[f], -1, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations());
}

void xbaseArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rows", "mode"});
  for (long rows : {10000L, 100000L})
    for (long mode : {kNoJournal, kJournal, kDurable}) b->Args({rows, mode});
}

void sqliteArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rows", "sync"});
  for (long rows : {10000L, 100000L})
    for (long sync : {0L, 2L}) b->Args({rows, sync});
}

}  // namespace

BENCHMARK(BM_UpdateOne_Xbase)->Apply(xbaseArgs);
BENCHMARK(BM_UpdateOne_Sqlite)->Apply(sqliteArgs);
BENCHMARK(BM_AppendOne_Xbase)->Apply(xbaseArgs);
BENCHMARK(BM_AppendOne_Sqlite)->Apply(sqliteArgs);

BENCHMARK_MAIN();
