// The registration window's save of a new registration with three persons
// (the day's number drawn from the counter under its lock, the number's
// check, the registration and its persons applied together) over 50,000
// and 500,000 registrations (a temple's years of them, and ten times
// that), the saved registration read back with its persons as the window
// shows it after the save; against SQLite doing the same with prepared
// statements over the same rows: the counter read and raised in a
// transaction of its own, the number checked, the registration and its
// persons inserted in one transaction, both read back. Both keep a
// rollback journal without syncing (the program's engine does not sync by
// default either). Entering the registration is not timed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "DemoRegistrations.h"
#include "OfficeBenchSupport.h"
#include "SystemTables.h"
#include "data/TCB4Database.h"
#include "data/TDMAIN.h"
#include "forms/TREG_MAST.h"

namespace {

constexpr int kHouseholdsPerRegistration = 5;  // 100,000 households to 500,000 registrations

// A new day after every 9000 saves: a day holds 9999 numbers.
int benchMonth(long n) {
  return static_cast<int>(1 + n / 9000 / 28 % 12);
}
int benchDayOfMonth(long n) {
  return static_cast<int>(1 + n / 9000 % 28);
}
std::string benchDay(long n) {
  return "2030" + systables::DemoNumber(benchMonth(n), 2) +
         systables::DemoNumber(benchDayOfMonth(n), 2);
}

// One data folder and one SQLite file of n registrations, made once.
struct Registrations {
  std::filesystem::path dir;
  int households;

  explicit Registrations(int n)
      : dir(bench::scratchDir("registrations-" + std::to_string(n))),
        households(n / kHouseholdsPerRegistration) {
    const systables::DemoRegistrationRows rows = systables::MakeDemoRegistrationRows(households, n);
    systables::WriteDemoRegistrationFolder(dir.string(), rows);

    bench::Sqlite sqlite(dir / "registrations.db");
    sqlite.exec("CREATE TABLE aut_mast(aut_no TEXT, aut_day TEXT, seq_no INTEGER)");
    sqlite.exec(
        "CREATE TABLE reg_mast(reg_no TEXT, reg_day TEXT, flo_no TEXT, ses_no TEXT,"
        " reg_fee INTEGER, emp_no TEXT)");
    sqlite.exec("CREATE TABLE re1_mast(reg_no TEXT, seq_no TEXT, meb_na TEXT)");
    sqlite.exec("BEGIN");
    bench::insertRows(sqlite, "INSERT INTO aut_mast VALUES(?,?,?)", rows.counters);
    bench::insertRows(sqlite, "INSERT INTO reg_mast VALUES(?,?,?,?,?,?)", rows.registrations);
    bench::insertRows(sqlite, "INSERT INTO re1_mast VALUES(?,?,?)", rows.persons);
    sqlite.exec("COMMIT");
    sqlite.exec("CREATE UNIQUE INDEX aut_key ON aut_mast(aut_no, aut_day)");
    sqlite.exec("CREATE UNIQUE INDEX reg_key ON reg_mast(reg_no)");
    sqlite.exec("CREATE INDEX reg_sesd ON reg_mast(ses_no, reg_day)");
    sqlite.exec("CREATE INDEX re1_key ON re1_mast(reg_no, seq_no)");
  }
  ~Registrations() { std::filesystem::remove_all(dir); }
};

Registrations& registrations(int n) {
  return bench::fixtureOfSize<Registrations>(n);
}

void BM_RegistrationSave_Window(benchmark::State& state) {
  Registrations& r = registrations(static_cast<int>(state.range(0)));
  // The data module owns the program's connection over the folder.
  data::TDMAIN module({QString::fromStdString(r.dir.string())}, QString());
  cal::LunarCalendar calendar;
  framework::RecordWindowServices services;
  services.beep = [] {};
  services.nextSeqNo = [&module](const QString& name, const QString& day) {
    return module.NextSeqNo(name, day);
  };
  forms::TREG_MAST w(services);
  w.Calendar = &calendar;
  long saved = 0;
  // Made from numbers as the program's clock gives it: a date parsed from
  // text at each save cost more than the window's own use of it.
  w.Today = [&saved] { return QDate(2030, benchMonth(saved), benchDayOfMonth(saved)); };
  w.resize(745, 520);
  w.show();
  QCoreApplication::processEvents();
  w.A_ADD->trigger();
  for (auto _ : state) {
    state.PauseTiming();
    const int household = static_cast<int>(saved % r.households) + 1;
    w.cdsMaster.FieldByName(QStringLiteral("FLO_NO"))
        .SetAsString(QString::fromStdString(systables::DemoNumber(household)));
    for (int p = 0; p < 3; ++p) {
      w.cdsDetail.Append();
      w.cdsDetail.FieldByName(QStringLiteral("MEB_NA"))
          .SetAsString(QString::fromStdString(systables::DemoName(household + p)));
      w.cdsDetail.Post();
    }
    state.ResumeTiming();
    w.A_WRT->trigger();
    if (w.LastStatusText != QStringLiteral("存檔完成ＯＫ！")) {
      const std::string why = w.LastStatusText.toStdString();
      state.SkipWithError(why.c_str());
      break;
    }
    ++saved;
  }
  state.SetItemsProcessed(saved);
}
BENCHMARK(BM_RegistrationSave_Window)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

// Every column of the rows a statement gives, read as the window reads the
// saved registration back.
std::size_t readRows(sqlite3_stmt* st) {
  std::size_t bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      benchmark::DoNotOptimize(sqlite3_column_text(st, c));
      bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
    }
  sqlite3_reset(st);
  return bytes;
}

void BM_RegistrationSave_Sqlite(benchmark::State& state) {
  Registrations& r = registrations(static_cast<int>(state.range(0)));
  auto db = bench::openSqlite(r.dir / "registrations.db");  // a cache the size of ours
  bench::Sqlite& sqlite = *db;
  sqlite.exec("PRAGMA journal_mode=DELETE");
  sqlite.exec("PRAGMA synchronous=OFF");
  sqlite3_stmt* counter =
      sqlite.prepare("SELECT seq_no FROM aut_mast WHERE aut_no='REG' AND aut_day=?");
  sqlite3_stmt* raise =
      sqlite.prepare("UPDATE aut_mast SET seq_no=? WHERE aut_no='REG' AND aut_day=?");
  sqlite3_stmt* start = sqlite.prepare("INSERT INTO aut_mast VALUES('REG',?,1)");
  sqlite3_stmt* taken = sqlite.prepare("SELECT 1 FROM reg_mast WHERE reg_no=?");
  sqlite3_stmt* reg = sqlite.prepare("INSERT INTO reg_mast VALUES(?,?,?,'0001',600,'001')");
  sqlite3_stmt* person = sqlite.prepare("INSERT INTO re1_mast VALUES(?,?,?)");
  sqlite3_stmt* savedReg = sqlite.prepare("SELECT * FROM reg_mast WHERE reg_no=?");
  sqlite3_stmt* savedPersons =
      sqlite.prepare("SELECT * FROM re1_mast WHERE reg_no=? ORDER BY seq_no");
  long saved = 0;
  std::size_t shown = 0;
  for (auto _ : state) {
    const std::string day = benchDay(saved);
    const int household = static_cast<int>(saved % r.households) + 1;
    std::string number;
    for (bool free = false; !free;) {
      // The number is drawn in a change of its own, as ours: a save that
      // fails after it never gives it out again.
      sqlite.exec("BEGIN IMMEDIATE");
      sqlite3_bind_text(counter, 1, day.c_str(), -1, SQLITE_TRANSIENT);
      int n = 1;
      if (sqlite3_step(counter) == SQLITE_ROW) {
        n = sqlite3_column_int(counter, 0) + 1;
        sqlite3_bind_int(raise, 1, n);
        sqlite3_bind_text(raise, 2, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(raise);
        sqlite3_reset(raise);
      } else {
        sqlite3_bind_text(start, 1, day.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(start);
        sqlite3_reset(start);
      }
      sqlite3_reset(counter);
      sqlite.exec("COMMIT");
      number = systables::DemoNumber(std::stoi(day.substr(0, 4)) - 1911, 3) + day.substr(4) +
               systables::DemoNumber(n, 4);
      sqlite3_bind_text(taken, 1, number.c_str(), -1, SQLITE_TRANSIENT);
      free = sqlite3_step(taken) != SQLITE_ROW;
      sqlite3_reset(taken);
    }
    // The registration and its persons in one change.
    sqlite.exec("BEGIN IMMEDIATE");
    sqlite3_bind_text(reg, 1, number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(reg, 2, day.c_str(), -1, SQLITE_TRANSIENT);
    const std::string flo = systables::DemoNumber(household);
    sqlite3_bind_text(reg, 3, flo.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(reg) != SQLITE_DONE) state.SkipWithError("sqlite insert");
    sqlite3_reset(reg);
    for (int p = 0; p < 3; ++p) {
      const std::string seq = systables::DemoNumber(p + 1, 2);
      const std::string name = systables::DemoName(household + p);
      sqlite3_bind_text(person, 1, number.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(person, 2, seq.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(person, 3, name.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(person) != SQLITE_DONE) state.SkipWithError("sqlite insert");
      sqlite3_reset(person);
    }
    sqlite.exec("COMMIT");
    // The saved registration read back with its persons, as the window shows it.
    for (sqlite3_stmt* st : {savedReg, savedPersons}) {
      sqlite3_bind_text(st, 1, number.c_str(), -1, SQLITE_TRANSIENT);
      shown += readRows(st);
    }
    ++saved;
  }
  benchmark::DoNotOptimize(shown);
  for (sqlite3_stmt* st : {counter, raise, start, taken, reg, person, savedReg, savedPersons})
    sqlite3_finalize(st);
  state.SetItemsProcessed(saved);
}
BENCHMARK(BM_RegistrationSave_Sqlite)->Arg(50000)->Arg(500000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
