// The structure upgrade of all eleven tables holding 100,000 households'
// worth of rows (BENCH_HOUSEHOLDS changes the number), every table one field
// short of its definition so that every record is copied and every index
// built; the data is older than version 2.000, so the devotees' FLO_NA5 is
// filled from FLO_NA. SQLite does the same work in the same run: a new
// table of the defined columns filled from the old one (FLO_NA5 from
// FLO_NA), swapped in, and its indexes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "BenchSupport.h"
#include "compat/Data4.h"
#include "hublib/EngineSetup.h"
#include "hublib/Host.h"
#include "launcher/tables/FileMaintenance.h"
#include "launcher/tables/TableDefinition.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder made once per run and removed at exit.
struct Scratch {
  fs::path path;
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

long households() {
  const char* n = std::getenv("BENCH_HOUSEHOLDS");
  return n ? std::atol(n) : 100000;
}

// Rows of each table for h households.
long rowsOf(const std::string& table, long h) {
  static const std::map<std::string, long> perHousehold = {
      {"FLO_MAST", 1}, {"MEB_MAST", 3}, {"FSS_MAST", 2}, {"REG_MAST", 2}, {"RE1_MAST", 4}};
  static const std::map<std::string, long> fixed = {{"AUT_MAST", 1000}, {"CT2_MAST", 400},
                                                    {"EMP_MAST", 20},   {"ROD_MAST", 5000},
                                                    {"SES_MAST", 50},   {"SYS_MAST", 1}};
  auto p = perHousehold.find(table);
  return p != perHousehold.end() ? p->second * h : fixed.at(table);
}

long totalRows(long h) {
  long n = 0;
  for (const auto& def : launcher::systemTables()) n += rowsOf(def.name, h);
  return n;
}

// Value of field f of row i: digits and letters that fill most of its width.
std::string valueOf(const launcher::FieldDefinition& f, long i, int column) {
  char buf[64];
  if (f.type == 'N') {
    long limit = 1;
    for (int k = 0; k < f.width - 1; ++k) limit *= 10;
    std::snprintf(buf, sizeof buf, "%ld", (i * 31 + column) % limit);
  } else {
    const std::size_t width = f.type == 'W' ? f.width / 2u : f.width;
    std::string text(1, static_cast<char>('A' + column % 26));
    while (text.size() < width) text += std::to_string((i * 7919 + column) % 100000000);
    return text.substr(0, width);
  }
  return buf;
}

struct QuietHost : hub::Host {
  int messageBox(const std::string&, hub::BoxIcon, hub::BoxButtons, int) override {
    return hub::kIdOk;
  }
  void endProgram(const std::string&) override { std::abort(); }
  void bell() override {}
};

// The data directory of an older release: each table lacks its last field.
const fs::path& oldData() {
  static const Scratch dir{[] {
    fs::path d = bench::scratchDir("upgrade-old");
    Code4 cb;
    hub::d0init(cb);
    const long h = households();
    for (const auto& def : launcher::systemTables()) {
      std::vector<FIELD4INFO> fields;
      for (std::size_t k = 0; k + 1 < def.fields.size(); ++k)
        fields.push_back({const_cast<char*>(def.fields[k].name),
                          static_cast<short>(def.fields[k].type), def.fields[k].width, 0, 0});
      fields.push_back({nullptr, 0, 0, 0, 0});
      // No index: the upgrade neither reads nor keeps the old one.
      cb.accessMode = 1;
      DATA4* t =
          d4create(&cb, (d / (std::string(def.name) + ".DBF")).c_str(), fields.data(), nullptr);
      if (t == nullptr) throw std::runtime_error("create");
      for (long i = 0; i < rowsOf(def.name, h); ++i) {
        d4appendStart(t, 0);
        for (int k = 0; k < d4numFields(t); ++k) {
          const std::string v = valueOf(def.fields[static_cast<std::size_t>(k)], i, k);
          FIELD4* f = d4fieldJ(t, k + 1);
          if (f4type(f) == 'W')
            f4assignUnicode(f, std::u16string(v.begin(), v.end()).c_str());
          else
            f4assign(f, v.c_str());
        }
        if (d4append(t) != 0) throw std::runtime_error("append");
      }
      d4close(t);
    }
    return d;
  }()};
  return dir.path;
}

void BM_UpgradeAllTables_Xbase(benchmark::State& state) {
  QuietHost host;
  hub::setHost(&host);
  const fs::path& source = oldData();
  launcher::TableRegistry registry;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path work = bench::scratchDir("upgrade-run");
    fs::copy(source, work);
    registry.clear();
    launcher::registerSystemTables(registry, work);
    launcher::FileMaintenance run(registry, work,
                                  [](int) { return std::make_unique<launcher::SilentProgress>(); });
    state.ResumeTiming();
    const auto out = run.run(launcher::MaintenanceJob::Upgrade);
    state.PauseTiming();
    if (!out.failures.empty() || !out.versionWritten) state.SkipWithError("upgrade failed");
    fs::remove_all(work);
    state.ResumeTiming();
  }
  hub::setHost(nullptr);
  state.counters["rows"] = static_cast<double>(totalRows(households()));
}

std::string columnsOf(const launcher::TableDefinition& def, std::size_t count) {
  std::string s;
  for (std::size_t k = 0; k < count; ++k) s += (k ? "," : "") + std::string(def.fields[k].name);
  return s;
}

const fs::path& oldSqlite() {
  static const Scratch dir{bench::scratchDir("upgrade-sqlite")};
  static const fs::path file = [] {
    fs::path f = dir.path / "old.db";
    bench::Sqlite db(f);
    const long h = households();
    for (const auto& def : launcher::systemTables()) {
      const std::size_t n = def.fields.size() - 1;
      db.exec(("CREATE TABLE " + std::string(def.name) + "(" + columnsOf(def, n) + ")").c_str());
      std::string insert = "INSERT INTO " + std::string(def.name) + " VALUES(";
      for (std::size_t k = 0; k < n; ++k) insert += k ? ",?" : "?";
      db.exec("BEGIN");
      sqlite3_stmt* st = db.prepare((insert + ")").c_str());
      for (long i = 0; i < rowsOf(def.name, h); ++i) {
        for (std::size_t k = 0; k < n; ++k) {
          const std::string v = valueOf(def.fields[k], i, static_cast<int>(k));
          sqlite3_bind_text(st, static_cast<int>(k) + 1, v.c_str(), -1, SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error("sqlite insert");
        sqlite3_reset(st);
      }
      sqlite3_finalize(st);
      db.exec("COMMIT");
    }
    return f;
  }();
  return file;
}

void BM_UpgradeAllTables_Sqlite(benchmark::State& state) {
  const fs::path& source = oldSqlite();
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path work = bench::scratchDir("upgrade-sqlite-run") / "data.db";
    fs::copy_file(source, work);
    state.ResumeTiming();
    {
      bench::Sqlite db(work);
      for (const auto& def : launcher::systemTables()) {
        const std::string name = def.name;
        const std::string old = columnsOf(def, def.fields.size() - 1);
        db.exec("BEGIN");
        db.exec(("CREATE TABLE new_t(" + columnsOf(def, def.fields.size()) + ")").c_str());
        // Old data also gets the devotees' code-page names, as ours does.
        const bool names = name == "FLO_MAST";
        db.exec(("INSERT INTO new_t(" + old + (names ? ",FLO_NA5" : "") + ") SELECT " + old +
                 (names ? ",FLO_NA" : "") + " FROM " + name)
                    .c_str());
        db.exec(("DROP TABLE " + name).c_str());
        db.exec(("ALTER TABLE new_t RENAME TO " + name).c_str());
        for (const auto& t : def.tags) {
          std::string key = t.expression;
          for (char& c : key)
            if (c == '+') c = ',';
          db.exec(
              ("CREATE INDEX ix_" + std::string(t.name) + " ON " + name + "(" + key + ")").c_str());
        }
        db.exec("COMMIT");
      }
    }
    state.PauseTiming();
    fs::remove_all(work.parent_path());
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(totalRows(households()));
}

}  // namespace

BENCHMARK(BM_UpgradeAllTables_Xbase)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UpgradeAllTables_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
