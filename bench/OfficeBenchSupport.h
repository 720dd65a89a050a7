#pragma once
// What the office program's benchmarks share: the program's connection
// "CB4Database1" the windows open their tables through, and the demo rows
// copied into SQLite for the peer.
#include <sqlite3.h>

#include <stdexcept>
#include <vector>

#include "BenchSupport.h"
#include "SystemTables.h"
#include "data/TCB4Database.h"

namespace bench {

inline data::TCB4Database& programConnection() {
  static data::TCB4Database db;
  db.SetDatabaseName(QStringLiteral("CB4Database1"));
  return db;
}

// Inserts the rows' values, in their order, with one prepared statement.
inline void insertRows(Sqlite& sqlite, const char* sql, const std::vector<systables::Row>& rows) {
  sqlite3_stmt* st = sqlite.prepare(sql);
  for (const systables::Row& r : rows) {
    for (std::size_t f = 0; f < r.values.size(); ++f)
      sqlite3_bind_text(st, static_cast<int>(f) + 1, r.values[f].second.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error("sqlite insert");
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

}  // namespace bench
