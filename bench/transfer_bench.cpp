// The database tool's tab-separated text export of a whole table and the
// import of such a file into an empty copy, over 100,000 rows (a large
// office table) and 1,000,000. The peer is SQLite in this process doing
// what its shell's tab mode does (rows with headings as text, TAB between
// values, to a file written beside and renamed; such a file read in blocks,
// split at TABs and CRLFs and inserted as text by one prepared statement in
// one transaction), in the same run, so that neither side pays a program's
// start-up and processor times compare. Both sync as ours does on import:
// not at all (synchronous off, rollback journal, a page cache the size of
// ours). Both tables carry three indexes (code, name, quantity) that the
// import keeps.
#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string_view>

#include "BenchSupport.h"
#include "QtBenchMain.h"
#include "ScopeTable.h"
#include "TextTransfer.h"
#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Field4.h"

namespace {

// Row i: code, a Big5 name, a quantity, a date.
struct Row {
  char code[12], name[32], qty[16], day[12];
  void fill(int i) {
    std::snprintf(code, sizeof code, "%08d", (i * 7919) % 10000019);
    // "名" in Big5, then digits.
    std::snprintf(name, sizeof name, "\xA6\x57%07d", i % 1000003);
    std::snprintf(qty, sizeof qty, "%d.%02d", i % 5000, i % 100);
    std::snprintf(day, sizeof day, "%04d%02d%02d", 1950 + i % 70, 1 + i % 12, 1 + i % 28);
  }
};

void createTable(const std::filesystem::path& file) {
  CODE4* cb = code4initP();
  code4safety(cb, 0);
  FIELD4INFO fields[] = {{const_cast<char*>("CODE"), 'C', 8, 0, 0},
                         {const_cast<char*>("NAME"), 'C', 20, 0, 0},
                         {const_cast<char*>("QTY"), 'N', 10, 2, 0},
                         {const_cast<char*>("DAY"), 'D', 8, 0, 0},
                         {nullptr, 0, 0, 0, 0}};
  TAG4INFO tags[] = {{const_cast<char*>("TRAN_CODE"), "CODE", nullptr, 0, 0},
                     {const_cast<char*>("TRAN_NAME"), "NAME", nullptr, 0, 0},
                     {const_cast<char*>("TRAN_QTY"), "STR(QTY,10,2)", nullptr, 0, 0},
                     {nullptr, nullptr, nullptr, 0, 0}};
  DATA4* d = d4create(cb, file.c_str(), fields, tags);
  if (d == nullptr) throw std::runtime_error("cannot create " + file.string());
  d4close(d);
  code4initUndo(cb);
}

void createSqlite(const std::filesystem::path& file) {
  std::filesystem::remove(file);
  bench::Sqlite db(file);
  db.exec("CREATE TABLE tran(code TEXT, name TEXT, qty REAL, day TEXT)");
  db.exec("CREATE INDEX tran_code ON tran(code)");
  db.exec("CREATE INDEX tran_name ON tran(name)");
  db.exec("CREATE INDEX tran_qty ON tran(qty)");
}

// The tables and text files of one size, each made when first asked for.
struct Fixture {
  int rows;
  std::filesystem::path dir;
  explicit Fixture(int n) : rows(n), dir(bench::scratchDir("transfer" + std::to_string(n))) {}
  ~Fixture() { std::filesystem::remove_all(dir); }

  std::filesystem::path table() {
    const auto file = dir / "TRAN_MAST.DBF";
    if (std::filesystem::exists(file)) return file;
    createTable(file);
    CODE4* cb = code4initP();
    DATA4* d = d4open(cb, file.c_str());
    if (d == nullptr || d4lockAll(d) != 0) throw std::runtime_error("cannot fill TRAN_MAST");
    Row r;
    for (int i = 0; i < rows; ++i) {
      r.fill(i);
      d4appendStart(d, 0);
      f4assign(d4field(d, "CODE"), r.code);
      f4assign(d4field(d, "NAME"), r.name);
      f4assign(d4field(d, "QTY"), r.qty);
      f4assign(d4field(d, "DAY"), r.day);
      if (d4append(d) != 0) throw std::runtime_error("cannot append");
    }
    d4close(d);
    code4initUndo(cb);
    return file;
  }
  std::filesystem::path sqlite() {
    const auto file = dir / "tran.db";
    if (std::filesystem::exists(file)) return file;
    createSqlite(file);
    bench::Sqlite db(file);
    db.exec("BEGIN");
    sqlite3_stmt* st = db.prepare("INSERT INTO tran VALUES(?,?,?,?)");
    Row r;
    for (int i = 0; i < rows; ++i) {
      r.fill(i);
      sqlite3_bind_text(st, 1, r.code, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, r.name, -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, std::atof(r.qty));
      sqlite3_bind_text(st, 4, r.day, -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error("sqlite insert");
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    db.exec("COMMIT");
    return file;
  }
  // The rows as each side's export writes them: ours with the deletion
  // column and the date as the tool shows it, the shell's with headings.
  std::filesystem::path text(bool ours) {
    const auto file = dir / (ours ? "TRAN_MAST.txt" : "tran.tsv");
    if (std::filesystem::exists(file)) return file;
    std::ofstream out(file, std::ios::binary);
    out << (ours ? "Deleted\tCODE\tNAME\tQTY\tDAY\t\r\n" : "code\tname\tqty\tday\r\n");
    Row r;
    char line[128];
    for (int i = 0; i < rows; ++i) {
      r.fill(i);
      if (ours)
        std::snprintf(line, sizeof line, "\t%s\t%s\t%10s\t%.4s-%.2s-%.2s\t\r\n", r.code, r.name,
                      r.qty, r.day, r.day + 4, r.day + 6);
      else
        std::snprintf(line, sizeof line, "%s\t%s\t%s\t%s\r\n", r.code, r.name, r.qty, r.day);
      out << line;
    }
    return file;
  }
};

Fixture& fixture(int rows) {
  return bench::fixtureOfSize<Fixture>(rows);
}

QString qpath(const std::filesystem::path& p) {
  return QString::fromStdString(p.string());
}

// A database as the peer opens it: no sync, our cache size.
std::unique_ptr<bench::Sqlite> openPeer(const std::filesystem::path& db) {
  auto sqlite = bench::openSqlite(db);
  sqlite->exec("PRAGMA synchronous = OFF");
  return sqlite;
}

// The shell's tab mode: a heading line, then each row's values as text.
void sqliteExport(bench::Sqlite& db, const std::filesystem::path& out) {
  const auto part = std::filesystem::path(out.string() + ".part");
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + part.string());
  sqlite3_stmt* st = db.prepare("SELECT * FROM tran");
  const int columns = sqlite3_column_count(st);
  std::string buffer;
  for (int c = 0; c < columns; ++c) {
    buffer += sqlite3_column_name(st, c);
    buffer += c + 1 < columns ? '\t' : '\n';
  }
  db.exec("BEGIN");
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < columns; ++c) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
      buffer.append(text, static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
      buffer += c + 1 < columns ? '\t' : '\n';
    }
    if (buffer.size() > (1u << 20)) {
      std::fwrite(buffer.data(), 1, buffer.size(), file);
      buffer.clear();
    }
  }
  db.exec("COMMIT");
  sqlite3_finalize(st);
  const bool written = std::fwrite(buffer.data(), 1, buffer.size(), file) == buffer.size();
  if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write export");
  std::filesystem::rename(part, out);
}

// The shell's .import of a tab file with headings into an existing table.
int sqliteImport(bench::Sqlite& db, const std::filesystem::path& in) {
  std::FILE* file = std::fopen(in.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot read " + in.string());
  db.exec("BEGIN");
  sqlite3_stmt* st = db.prepare("INSERT INTO tran VALUES(?,?,?,?)");
  std::string block(1u << 20, '\0');
  std::string rest;
  int rows = -1;  // the heading line is not a row
  auto line = [&](std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (++rows == 0) return;
    int column = 1;
    for (std::size_t at = 0;; ++column) {
      const std::size_t tab = text.find('\t', at);
      const std::string_view value = text.substr(at, tab - at);
      sqlite3_bind_text(st, column, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
      if (tab == std::string_view::npos) break;
      at = tab + 1;
    }
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.db()));
    sqlite3_reset(st);
  };
  for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), file)) > 0;) {
    std::string_view data(block.data(), got);
    for (std::size_t nl; (nl = data.find('\n')) != std::string_view::npos;) {
      if (rest.empty()) {
        line(data.substr(0, nl));
      } else {
        rest.append(data.substr(0, nl));
        line(rest);
        rest.clear();
      }
      data.remove_prefix(nl + 1);
    }
    rest.append(data);
  }
  if (!rest.empty()) line(rest);
  std::fclose(file);
  sqlite3_finalize(st);
  db.exec("COMMIT");
  return rows;
}

void BM_TextExport_Xbase(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const auto table = f.table();
  dbscope::ScopeTable scope;
  scope.Open(qpath(table));
  scope.NaturalOrder();
  scope.Table.First();
  scope.MarkBegin();
  scope.Table.Last();
  scope.MarkEnd();
  const QString out = qpath(f.dir / "export.txt");
  for (auto _ : state) dbscope::TextTransfer(scope).Export(out);
  state.SetItemsProcessed(state.iterations() * f.rows);
}

void BM_TextExport_Sqlite(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  auto db = openPeer(f.sqlite());
  for (auto _ : state) sqliteExport(*db, f.dir / "export.tsv");
  state.SetItemsProcessed(state.iterations() * f.rows);
}

void BM_TextImport_Xbase(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const QString text = qpath(f.text(true));
  const auto table = f.dir / "EMPTY.DBF";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(table);
    std::filesystem::remove(f.dir / "EMPTY.CDX");
    createTable(table);
    state.ResumeTiming();
    dbscope::ScopeTable scope;
    scope.Open(qpath(table));
    dbscope::TextImportCount count;
    dbscope::TextTransfer(scope).Import(text, false, count);
    if (count.added != f.rows) state.SkipWithError("rows missing");
  }
  state.SetItemsProcessed(state.iterations() * f.rows);
}

void BM_TextImport_Sqlite(benchmark::State& state) {
  Fixture& f = fixture(static_cast<int>(state.range(0)));
  const auto text = f.text(false);
  const auto file = f.dir / "empty.db";
  for (auto _ : state) {
    state.PauseTiming();
    createSqlite(file);
    state.ResumeTiming();
    auto db = openPeer(file);
    if (sqliteImport(*db, text) != f.rows) state.SkipWithError("rows missing");
  }
  state.SetItemsProcessed(state.iterations() * f.rows);
}

}  // namespace

BENCHMARK(BM_TextExport_Xbase)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_TextExport_Sqlite)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_TextImport_Xbase)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_TextImport_Sqlite)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
  return bench::runWithQtCore(argc, argv);
}
