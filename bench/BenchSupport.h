#pragma once
// Shared pieces of the engine benchmarks: a scratch folder, MEB_MAST-shaped
// rows, and a small SQLite wrapper that fails loudly.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PeakMemory.h"
#include "xbase/Engine.h"
#include "xbase/Field.h"
#include "xbase/FieldInfo.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"
#include "xbase/TagDescription.h"

namespace bench {

// The fixture of one size, made at its first use and kept for the rest of the process, so the
// benchmarks of one size share its (slow to build) tables.
template <class T, class Size>
T& fixtureOfSize(Size n) {
  static std::map<Size, std::unique_ptr<T>> made;
  auto& f = made[n];
  if (!f) f = std::make_unique<T>(n);
  return *f;
}

inline std::filesystem::path scratchDir(const std::string& name) {
  const char* base = std::getenv("BENCH_DIR");
  std::filesystem::path dir = base ? base : std::filesystem::temp_directory_path();
  dir /= "xbase-bench-" + std::to_string(::getpid()) + "-" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The family-member table: eleven character fields.
inline std::vector<xb::FieldSpec> membersFields() {
  return {{"FLO_NO", 'C', 6, 0},  {"SEQ_NO", 'C', 2, 0},   {"MEB_NA", 'C', 8, 0},
          {"BIR_DAY", 'C', 8, 0}, {"LUN_YEAR", 'C', 4, 0}, {"LEAP_MON", 'C', 1, 0},
          {"LUN_MON", 'C', 2, 0}, {"LUN_DAY", 'C', 2, 0},  {"AN_C", 'C', 1, 0},
          {"REL_C", 'C', 6, 0},   {"LUN_TIM", 'C', 1, 0}};
}

// Row i of the family-member table, field by field, deterministic.
struct MemberRow {
  char values[11][12];
  void fill(long i) {
    std::snprintf(values[0], 12, "%06ld", (i * 7919) % 1000000);
    std::snprintf(values[1], 12, "%02ld", i % 100);
    std::snprintf(values[2], 12, "N%07ld", i % 10000000);
    std::snprintf(values[3], 12, "%04ld%02ld%02ld", 1930 + i % 80, 1 + i % 12, 1 + i % 28);
    std::snprintf(values[4], 12, "%04ld", 1 + i % 60);
    std::snprintf(values[5], 12, "%c", i % 30 == 0 ? 'Y' : 'N');
    std::snprintf(values[6], 12, "%02ld", 1 + i % 12);
    std::snprintf(values[7], 12, "%02ld", 1 + i % 30);
    std::snprintf(values[8], 12, "%ld", i % 10);
    std::snprintf(values[9], 12, "R%05ld", i % 100000);
    std::snprintf(values[10], 12, "%ld", i % 12);
  }
};

class Sqlite {
 public:
  explicit Sqlite(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite open");
  }
  ~Sqlite() { sqlite3_close(db_); }
  void exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string text = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(text);
    }
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
    return st;
  }
  sqlite3* db() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

inline const char* kMembersDdl =
    "CREATE TABLE meb_mast(flo_no TEXT, seq_no TEXT, meb_na TEXT, bir_day TEXT, lun_year TEXT,"
    " leap_mon TEXT, lun_mon TEXT, lun_day TEXT, an_c TEXT, rel_c TEXT, lun_tim TEXT)";
inline const char* kMembersInsert = "INSERT INTO meb_mast VALUES(?,?,?,?,?,?,?,?,?,?,?)";

inline void sqliteInsertMembers(Sqlite& db, long first, long rows);

inline void sqliteFillMembers(Sqlite& db, long rows) {
  db.exec(kMembersDdl);
  sqliteInsertMembers(db, 0, rows);
}

// MEB_MAST's three tags, and SQLite's indexes on the same columns (no FOR
// filter: it has no deletion mark).
inline const std::vector<xb::TagDescription> kMembersTags{
    {"MEB_MAST", "FLO_NO+SEQ_NO", ".NOT. DELETED()", 0, 0},
    {"MEB_ANCF", "AN_C+FLO_NO", ".NOT. DELETED()", 0, 0},
    {"MEB_FMEB", "FLO_NO+MEB_NA", ".NOT. DELETED()", 0, 0},
};
inline const char* const kMembersIndexes =
    "CREATE INDEX meb_mast_i ON meb_mast(flo_no, seq_no);"
    "CREATE INDEX meb_ancf_i ON meb_mast(an_c, flo_no);"
    "CREATE INDEX meb_fmeb_i ON meb_mast(flo_no, meb_na);";

inline xb::Table* createMembers(xb::Engine& engine, const std::filesystem::path& dir) {
  xb::Table* t = xb::Table::create(engine, (dir / "MEB_MAST.DBF").string(), membersFields());
  if (!t) throw std::runtime_error("create failed");
  return t;
}

// Rows first..first+rows-1 appended; under the append lock unless perRecord
// (each append then takes and lets go of its own locks, as the windows do).
inline void appendMembers(xb::Table& t, long first, long rows, bool perRecord = false) {
  if (!perRecord && t.lockAppend() != 0) throw std::runtime_error("append lock refused");
  MemberRow row;
  for (long i = first; i < first + rows; ++i) {
    row.fill(i);
    t.appendStart();
    for (int f = 0; f < 11; ++f) t.field(f).assign(row.values[f]);
    if (t.append() != 0) throw std::runtime_error("append failed");
  }
  if (!perRecord && t.unlock() != 0) throw std::runtime_error("unlock failed");
}

// A database with a page cache the size of ours (64 MB).
inline std::unique_ptr<Sqlite> openSqlite(const std::filesystem::path& file) {
  auto db = std::make_unique<Sqlite>(file);
  db->exec("PRAGMA cache_size = -65536");
  return db;
}

// Rows first..first+rows-1 into an existing meb_mast, in one transaction.
inline void sqliteInsertMembers(Sqlite& db, long first, long rows) {
  db.exec("BEGIN");
  sqlite3_stmt* st = db.prepare(kMembersInsert);
  MemberRow row;
  for (long i = first; i < first + rows; ++i) {
    row.fill(i);
    for (int f = 0; f < 11; ++f) sqlite3_bind_text(st, f + 1, row.values[f], -1, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.db()));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  db.exec("COMMIT");
}

// Row numbers (0-based, below limit) in a fixed random order, the same for
// both engines.
inline std::vector<long> randomRows(long n, long limit) {
  std::vector<long> rows(static_cast<std::size_t>(n));
  std::uint64_t x = 88172645463325252ull;
  for (auto& r : rows) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    r = static_cast<long>(x % static_cast<std::uint64_t>(limit));
  }
  return rows;
}

// Processor time of this process so far (user and system), in seconds.
inline double cpuSeconds() {
  rusage use{};
  ::getrusage(RUSAGE_SELF, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Drops and makes again SQLite's three indexes, in one transaction.
inline void sqliteRebuildIndexes(Sqlite& db) {
  db.exec("BEGIN");
  db.exec(
      "DROP INDEX IF EXISTS meb_mast_i; DROP INDEX IF EXISTS meb_ancf_i;"
      "DROP INDEX IF EXISTS meb_fmeb_i;");
  db.exec(kMembersIndexes);
  db.exec("COMMIT");
}

// A table of n rows with its production index (the first tag selected),
// and SQLite with the same rows and indexes.
struct IndexedMembers {
  std::filesystem::path dir;
  xb::Engine engine;
  xb::Table* table = nullptr;
  std::unique_ptr<xb::TableIndexes> indexes;
  std::unique_ptr<Sqlite> db;
  IndexedMembers(long rows, const std::string& name) : dir(scratchDir(name)) {
    table = createMembers(engine, dir);
    appendMembers(*table, 0, rows);
    indexes = std::make_unique<xb::TableIndexes>(*table);
    if (!indexes->create("", kMembersTags)) throw std::runtime_error("index failed");
    indexes->select(indexes->tag("MEB_MAST"));
    db = openSqlite(dir / "members.db");
    sqliteFillMembers(*db, rows);
    db->exec(kMembersIndexes);
  }
  ~IndexedMembers() {
    indexes.reset();
    if (table) table->close();  // a benchmark may have closed it already
    std::filesystem::remove_all(dir);
  }
};

// The first tag's keys (FLO_NO+SEQ_NO) of the given rows.
inline std::vector<std::string> seekKeys(const std::vector<long>& rows) {
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  MemberRow row;
  for (long r : rows) {
    row.fill(r);
    keys.push_back(std::string(row.values[0]) + row.values[1]);
  }
  return keys;
}

// Appends of rows with the three tags kept, into a new table (ours) or
// database (SQLite's, in one transaction), removed after each iteration.
inline void appendIndexedRuns(benchmark::State& state, long rows) {
  for (auto _ : state) {
    auto dir = scratchDir("append-indexed");
    {
      xb::Engine engine;
      xb::Table* t = createMembers(engine, dir);
      {
        xb::TableIndexes indexes(*t);
        if (!indexes.create("", kMembersTags)) state.SkipWithError("index failed");
        appendMembers(*t, 0, rows);
      }
      t->close();
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

inline void sqliteAppendIndexedRuns(benchmark::State& state, long rows) {
  for (auto _ : state) {
    auto dir = scratchDir("append-indexed-sqlite");
    {
      auto db = openSqlite(dir / "members.db");
      db->exec(kMembersDdl);
      db->exec(kMembersIndexes);
      sqliteInsertMembers(*db, 0, rows);
    }
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

// Seeks of the first tag's keys of the given rows, every one found: ours,
// and SQLite's with one prepared statement, each SELECT in autocommit or
// all in one read transaction. The keys are made before the timing for both
// (formatting them costs more than a warm seek). One pass of ours: how many
// were found.
inline std::size_t seekPass(xb::TableIndexes& indexes, const std::vector<std::string>& keys) {
  std::size_t found = 0;
  for (const std::string& key : keys) found += indexes.seek(key) == 0;
  return found;
}

inline void seekRuns(benchmark::State& state, xb::TableIndexes& indexes,
                     const std::vector<long>& rows) {
  const std::vector<std::string> keys = seekKeys(rows);
  for (auto _ : state)
    if (seekPass(indexes, keys) != keys.size()) state.SkipWithError("a key was not found");
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}

inline constexpr const char* kSeekSql = "SELECT * FROM meb_mast WHERE flo_no = ? AND seq_no = ?";

// One pass of SQLite's seeks with st (kSeekSql) of the same keys as ours
// (FLO_NO's six bytes, then SEQ_NO's two), made before: how many were found.
inline std::size_t sqliteSeekPass(Sqlite& db, sqlite3_stmt* st,
                                  const std::vector<std::string>& keys, bool oneTransaction) {
  if (oneTransaction) db.exec("BEGIN");
  std::size_t found = 0;
  for (const std::string& key : keys) {
    sqlite3_bind_text(st, 1, key.data(), 6, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, key.data() + 6, 2, SQLITE_STATIC);
    found += sqlite3_step(st) == SQLITE_ROW;
    sqlite3_reset(st);
  }
  if (oneTransaction) db.exec("COMMIT");
  return found;
}

inline void sqliteSeekRuns(benchmark::State& state, Sqlite& db, const std::vector<long>& rows,
                           bool oneTransaction) {
  const std::vector<std::string> keys = seekKeys(rows);
  sqlite3_stmt* st = db.prepare(kSeekSql);
  for (auto _ : state)
    if (sqliteSeekPass(db, st, keys, oneTransaction) != keys.size())
      state.SkipWithError("a key was not found");
  sqlite3_finalize(st);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rows.size()));
}

}  // namespace bench
