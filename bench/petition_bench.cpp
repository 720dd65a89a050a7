// The petition lists of one ritual with 50,000 registered persons (a large
// temple's lamps of a year) and ten times that: the list window's query
// into its result, and the query with the ten-column name list written to
// PDF. The peers run in the same process: SQLite answering the same query
// over the same rows into a vector, and those names drawn on the same pages
// straight with QPainter. Each benchmark reports its own peak resident
// memory (peak_MB) above what the process held when it began (base_MB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <array>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "NameListPages.h"
#include "SystemTables.h"
#include "data/TCB4Database.h"
#include "forms/TREG_PRNT.h"
#include "framework/ProgramPrinter.h"
#include "grid/DataGrid.h"
#include "report/FontTextMeasurer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"

namespace {

const QString kRitual = QStringLiteral("光明燈");
const QDate kToday(2026, 12, 31);

// Registrations of ritual 0001 through the year, one to three persons
// each, and a quarter as many of ritual 0002 between them; in our tables
// and in SQLite.
struct Petitions {
  std::filesystem::path dir;
  int persons = 0;

  explicit Petitions(int wanted) : dir(bench::scratchDir("petitions-" + std::to_string(wanted))) {
    const std::string d = dir.string();
    for (const char* t : {"SES_MAST", "REG_MAST", "RE1_MAST"}) systables::CreateSystemTable(d, t);
    systables::AppendRows(d, "SES_MAST",
                          {{{{"SES_NO", "0001"}, {"SES_NA", kRitual.toStdString()}}},
                           {{{"SES_NO", "0002"}, {"SES_NA", "安太歲"}}}});
    bench::Sqlite sqlite(dir / "petitions.db");
    sqlite.exec(
        "CREATE TABLE reg_mast(reg_no TEXT, reg_day TEXT, flo_no TEXT, ses_no TEXT);"
        "CREATE TABLE re1_mast(reg_no TEXT, seq_no TEXT, meb_na TEXT, bir_day TEXT,"
        " lun_year TEXT, lun_mon TEXT, lun_day TEXT, an_c TEXT, lun_tim TEXT);"
        "CREATE TABLE ses_mast(ses_no TEXT, ses_na TEXT);"
        "INSERT INTO ses_mast VALUES('0001','光明燈'),('0002','安太歲');");
    sqlite.exec("BEGIN");
    sqlite3_stmt* reg = sqlite.prepare("INSERT INTO reg_mast VALUES(?,?,?,?)");
    sqlite3_stmt* re1 = sqlite.prepare("INSERT INTO re1_mast VALUES(?,?,?,?,?,?,?,?,?)");
    std::vector<systables::Row> regRows, re1Rows;
    // Two persons a registration on average, and a fifth of them of 0002.
    const long registrations = wanted / 2 * 5 / 4 + 1;
    long person = 0;
    for (int r = 0; persons < wanted; ++r) {
      const bool other = r % 5 == 4;
      const QDate day = QDate(2026, 1, 1).addDays(std::min(364L, r * 365L / registrations));
      const std::string regNo = QString::asprintf("%03d%02d%02d%04d", day.year() - 1911,
                                                  day.month(), day.day(), r % 10000)
                                    .toStdString();
      const std::string regDay = day.toString(QStringLiteral("yyyyMMdd")).toStdString();
      const std::string sesNo = other ? "0002" : "0001";
      regRows.push_back(
          {{{"REG_NO", regNo}, {"REG_DAY", regDay}, {"FLO_NO", "000001"}, {"SES_NO", sesNo}}});
      bind(reg, {regNo, regDay, "000001", sesNo});
      const int count = other ? 2 : std::min(1 + r % 3, wanted - persons);
      for (int s = 1; s <= count; ++s, ++person) {
        const QDate birthday = QDate(1930, 1, 1).addDays(person * 37 % 29000);
        const std::array<std::string, 9> values{
            regNo,
            QString::asprintf("%02d", s).toStdString(),
            bench::PersonName(person).toStdString(),
            birthday.toString(QStringLiteral("yyyyMMdd")).toStdString(),
            "甲子",
            QString::asprintf("%02d", 1 + static_cast<int>(person % 12)).toStdString(),
            QString::asprintf("%02d", 1 + static_cast<int>(person % 30)).toStdString(),
            std::string(1, "123456789ABC"[person % 12]),
            std::string(1, "123456789ABC"[person / 12 % 12])};
        static const char* names[] = {"REG_NO",  "SEQ_NO",  "MEB_NA", "BIR_DAY", "LUN_YEAR",
                                      "LUN_MON", "LUN_DAY", "AN_C",   "LUN_TIM"};
        systables::Row row;
        for (std::size_t f = 0; f < values.size(); ++f)
          row.values.emplace_back(names[f], values[f]);
        re1Rows.push_back(std::move(row));
        bind(re1, {values.begin(), values.end()});
      }
      if (!other) persons += count;
      if (re1Rows.size() >= 50000) flush(d, regRows, re1Rows);
    }
    flush(d, regRows, re1Rows);
    sqlite3_finalize(reg);
    sqlite3_finalize(re1);
    sqlite.exec("COMMIT");
    sqlite.exec("CREATE INDEX reg_sesd ON reg_mast(ses_no, reg_day)");
    sqlite.exec("CREATE INDEX re1_mast_i ON re1_mast(reg_no, seq_no)");
  }
  ~Petitions() { std::filesystem::remove_all(dir); }

  static void bind(sqlite3_stmt* st, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
      sqlite3_bind_text(st, static_cast<int>(i) + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error("sqlite insert");
    sqlite3_reset(st);
  }
  // Appended in parts: the rows of half a million persons at once would
  // weigh more than the benchmarks themselves.
  static void flush(const std::string& d, std::vector<systables::Row>& regRows,
                    std::vector<systables::Row>& re1Rows) {
    systables::AppendRows(d, "REG_MAST", regRows);
    systables::AppendRows(d, "RE1_MAST", re1Rows);
    regRows.clear();
    re1Rows.clear();
  }
};

Petitions& petitions(int n) {
  return bench::fixtureOfSize<Petitions>(n);
}

// The list window over the folder, its conditions filled in for the year.
struct Window {
  bench::NoPrinters printers;
  framework::ProgramPrinter printer{printers, printers, printers};
  data::TCB4Database db;
  std::unique_ptr<forms::TREG_PRNT> w;

  explicit Window(const Petitions& p) {
    db.SetDatabaseName(QStringLiteral("CB4Database1"));
    db.SetTablePath(QString::fromStdString(p.dir.string()));
    db.SetIndexPath(QString::fromStdString(p.dir.string()));
    framework::ListWindowServices services;
    services.printer = &printer;
    services.beep = [] {};
    services.messageBox = [](const QString&) {};
    services.today = [] { return kToday; };
    w = std::make_unique<forms::TREG_PRNT>(services);
    w->resize(745, 510);
    w->show();
    QCoreApplication::processEvents();
    w->cdsTerm.FieldByName(QStringLiteral("SES_NO")).SetAsString(QStringLiteral("0001"));
    w->cdsTerm.FieldByName(QStringLiteral("DATE1")).SetAsString(QStringLiteral("20260101"));
    w->cdsTerm.FieldByName(QStringLiteral("DATE2")).SetAsString(QStringLiteral("20261231"));
  }
  ~Window() {
    w.reset();
    db.Close();
  }

  // 條件確定, and the grid's first page drawn.
  void query(benchmark::State& state, int expected) {
    w->btnOKClick();
    QCoreApplication::processEvents();
    w->DBGrid1->viewport()->grab();
    if (w->cdsResult.RecordCount() != expected) state.SkipWithError("wrong row count");
  }
  // The ten-column list of the result, laid out and written.
  int pdf(const QString& path) {
    static const rpt::FontTextMeasurer measurer;
    auto layout = reports::MakePetitionReport(0, w->ResultList(), kToday);
    rpt::Document document = rpt::Paginate(layout->QuickRep1, measurer);
    rpt::WritePdf(document, path);
    return static_cast<int>(document.pages.size());
  }
};

struct Person {
  std::array<std::string, 9> values;
};

// The same query in SQL: the ritual's registrations of the days in the
// order of ritual and day (and file order between equals, as the index
// keeps them), each with its persons by number; the rows kept as the
// window's result keeps them, and the ritual's name for the title.
std::vector<Person> sqliteQuery(bench::Sqlite& sqlite, QString& ritual) {
  sqlite3_stmt* name = sqlite.prepare("SELECT ses_na FROM ses_mast WHERE ses_no = '0001'");
  if (sqlite3_step(name) == SQLITE_ROW)
    ritual = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(name, 0)));
  sqlite3_finalize(name);
  sqlite3_stmt* st = sqlite.prepare(
      "SELECT p.reg_no, p.seq_no, p.meb_na, p.lun_year, p.lun_mon, p.lun_day, p.an_c,"
      " p.lun_tim, p.bir_day FROM reg_mast r JOIN re1_mast p ON p.reg_no = r.reg_no"
      " WHERE r.ses_no = '0001' AND r.reg_day BETWEEN '20260101' AND '20261231'"
      " ORDER BY r.ses_no, r.reg_day, r.rowid, p.seq_no");
  std::vector<Person> rows;
  while (sqlite3_step(st) == SQLITE_ROW) {
    Person& row = rows.emplace_back();
    for (int c = 0; c < 9; ++c)
      row.values[static_cast<std::size_t>(c)] =
          reinterpret_cast<const char*>(sqlite3_column_text(st, c));
  }
  sqlite3_finalize(st);
  return rows;
}

int sqlitePdf(const std::vector<Person>& rows, const QString& ritual, const QString& path) {
  std::vector<QString> names;
  names.reserve(rows.size());
  for (const Person& row : rows) names.push_back(QString::fromStdString(row.values[2]));
  return bench::DrawNameListPlain(path, ritual + QStringLiteral("  名單"), names);
}

void report(benchmark::State& state, double baseMb, int pages = 0) {
  state.counters["base_MB"] = baseMb;
  bench::ReportPeakMemory(state);
  if (pages > 0) state.counters["pages"] = pages;
}

void BM_PetitionQuery_Window(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Petitions& p = petitions(n);
  const double base = bench::resetPeakMb();
  Window window(p);
  for (auto _ : state) window.query(state, n);
  report(state, base);
}

void BM_PetitionQuery_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Petitions& p = petitions(n);
  const double base = bench::resetPeakMb();
  // One connection with a cache the size of ours, as our window keeps its tables open.
  auto sqlite = bench::openSqlite(p.dir / "petitions.db");
  QString ritual;
  for (auto _ : state)
    if (sqliteQuery(*sqlite, ritual).size() != static_cast<std::size_t>(n))
      state.SkipWithError("wrong row count");
  report(state, base);
}

void BM_PetitionQueryAndPdf_Window(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Petitions& p = petitions(n);
  const double base = bench::resetPeakMb();
  QTemporaryDir dir;
  Window window(p);
  int pages = 0;
  for (auto _ : state) {
    window.query(state, n);
    pages = window.pdf(dir.filePath(QStringLiteral("list.pdf")));
  }
  report(state, base, pages);
}

void BM_PetitionQueryAndPdf_SqliteQPainter(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Petitions& p = petitions(n);
  const double base = bench::resetPeakMb();
  QTemporaryDir dir;
  auto sqlite = bench::openSqlite(p.dir / "petitions.db");
  int pages = 0;
  for (auto _ : state) {
    QString ritual;
    const std::vector<Person> rows = sqliteQuery(*sqlite, ritual);
    pages = sqlitePdf(rows, ritual, dir.filePath(QStringLiteral("plain.pdf")));
  }
  report(state, base, pages);
}

// Fixed runs: the query of 500,000 takes seconds.
BENCHMARK(BM_PetitionQuery_Window)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PetitionQuery_Sqlite)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PetitionQueryAndPdf_Window)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_PetitionQueryAndPdf_SqliteQPainter)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
