#pragma once
// Shared pieces of the engine benchmarks: a scratch folder, MEB_MAST-shaped
// rows, and a small SQLite wrapper that fails loudly.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "xbase/FieldInfo.h"

namespace bench {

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

inline void sqliteFillMembers(Sqlite& db, long rows) {
  db.exec(kMembersDdl);
  db.exec("BEGIN");
  sqlite3_stmt* st = db.prepare(kMembersInsert);
  MemberRow row;
  for (long i = 0; i < rows; ++i) {
    row.fill(i);
    for (int f = 0; f < 11; ++f) sqlite3_bind_text(st, f + 1, row.values[f], -1, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.db()));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  db.exec("COMMIT");
}

}  // namespace bench
