// The database tool's tab-separated text export of a whole table and the
// import of such a file into an empty copy, over 100,000 rows (a large
// office table) and 1,000,000. The peer is the sqlite3 shell doing the same
// in tab mode (.mode tabs with headings to a file; .import of such a file
// into an empty table), in the same run. Both tables carry three indexes
// (code, name, quantity) that the import keeps.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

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

// The sqlite3 shell on a database, its commands on standard input.
bool shell(const std::filesystem::path& db, const std::string& commands) {
  int in[2];
  if (pipe(in) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[1]);
    execlp("sqlite3", "sqlite3", "-batch", db.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(in[0]);
  const bool wrote =
      write(in[1], commands.data(), commands.size()) == static_cast<ssize_t>(commands.size());
  close(in[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  return wrote && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
  const auto db = f.sqlite();
  const std::string commands = ".mode tabs\n.headers on\n.output " +
                               (f.dir / "export.tsv").string() + "\nSELECT * FROM tran;\n";
  for (auto _ : state)
    if (!shell(db, commands)) state.SkipWithError("sqlite3 shell failed");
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
  const auto db = f.dir / "empty.db";
  const std::string commands = ".mode tabs\n.import --skip 1 " + text.string() + " tran\n";
  for (auto _ : state) {
    state.PauseTiming();
    createSqlite(db);
    state.ResumeTiming();
    if (!shell(db, commands)) state.SkipWithError("sqlite3 shell failed");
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
