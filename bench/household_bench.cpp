// The household window opened over 10,000 and 100,000 households (the most
// a temple keeps, and ten times that): made, its tables opened, its first
// household with members and rituals fetched and its browse grid's first
// page drawn. No other program makes this window, so it stands alone.
//
// The rows it reads are read twice more in the same run, each over a fresh
// connection: through the program's table datasets, and by SQLite (the
// grid's first page in number order, the first household, its members and
// its standing rituals).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <map>
#include <memory>

#include "BenchSupport.h"
#include "DemoHouseholds.h"
#include "OfficeBenchSupport.h"
#include "SystemTables.h"
#include "data/TCB4Database.h"
#include "data/TCB4Table.h"
#include "dataset/ReadRunScope.h"
#include "forms/TFLO_MAST.h"

namespace {

// One data folder and one SQLite file of n households, made once.
struct Households {
  std::filesystem::path dir;

  explicit Households(int n) : dir(bench::scratchDir("households-" + std::to_string(n))) {
    const std::string d = dir.string();
    for (const char* t : {"SYS_MAST", "AUT_MAST", "SES_MAST", "FLO_MAST", "MEB_MAST", "FSS_MAST",
                          "CT2_MAST", "ROD_MAST"})
      systables::CreateSystemTable(d, t);
    std::vector<systables::Row> households, members;
    for (int i = 1; i <= n; ++i) {
      households.push_back(systables::DemoHousehold(i));
      for (systables::Row& m : systables::DemoMembers(i)) members.push_back(std::move(m));
    }
    systables::AppendRows(d, "FLO_MAST", households);
    systables::AppendRows(d, "MEB_MAST", members);
    systables::AppendRows(d, "FSS_MAST", {{{{"FLO_NO", "000001"}, {"SES_NO", "0001"}}}});

    bench::Sqlite sqlite(dir / "households.db");
    sqlite.exec(
        "CREATE TABLE flo_mast(flo_no TEXT, flo_na TEXT, tel_no1 TEXT, cty_al TEXT,"
        " road TEXT, no_bgn TEXT, sex_c TEXT, flo_na5 TEXT)");
    sqlite.exec("CREATE TABLE meb_mast(flo_no TEXT, seq_no TEXT, rel_c TEXT, meb_na TEXT)");
    sqlite.exec("CREATE TABLE fss_mast(flo_no TEXT, ses_no TEXT)");
    sqlite.exec("BEGIN");
    bench::insertRows(sqlite, "INSERT INTO flo_mast VALUES(?,?,?,?,?,?,?,?)", households);
    bench::insertRows(sqlite, "INSERT INTO meb_mast VALUES(?,?,?,?)", members);
    sqlite.exec("INSERT INTO fss_mast VALUES('000001','0001')");
    sqlite.exec("COMMIT");
    sqlite.exec("CREATE INDEX flo_no ON flo_mast(flo_no)");
    sqlite.exec("CREATE INDEX meb_no ON meb_mast(flo_no, seq_no)");
    sqlite.exec("CREATE INDEX fss_no ON fss_mast(flo_no, ses_no)");
  }
  ~Households() { std::filesystem::remove_all(dir); }
};

Households& households(int n) {
  return bench::fixtureOfSize<Households>(n);
}

// The program's connection, closed and pointed at the households' folder.
data::TCB4Database& connectionTo(const Households& h) {
  data::TCB4Database& db = bench::programConnection();
  db.Close();
  db.SetTablePath(QString::fromStdString(h.dir.string()));
  db.SetIndexPath(QString::fromStdString(h.dir.string()));
  return db;
}

void BM_HouseholdWindowOpen(benchmark::State& state) {
  connectionTo(households(static_cast<int>(state.range(0))));
  cal::LunarCalendar calendar;
  framework::RecordWindowServices services;
  services.beep = [] {};
  for (auto _ : state) {
    auto w = std::make_unique<forms::TFLO_MAST>(services);
    w->Calendar = &calendar;
    w->resize(745, 560);
    w->show();
    QCoreApplication::processEvents();
    w->DBGrid1->viewport()->grab();  // the first page is read for it
    benchmark::DoNotOptimize(w->cdsDetail.RecordCount());
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HouseholdWindowOpen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A table of the program's connection in tag order, as the window opens it.
struct TagTable {
  data::TCB4Table table;
  TagTable(const char* name, const char* tag) {
    table.SetDatabaseName(bench::programConnection().DatabaseName());
    table.SetTableName(QString::fromLatin1(name) + QStringLiteral(".dbf"));
    table.SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                     data::toInvalidDatesAsNull);
    table.SetIndexName(QString::fromLatin1(tag));
    table.Open();
  }
};

void readFields(data::TCB4Table& t, std::initializer_list<const char*> names) {
  for (const char* n : names)
    benchmark::DoNotOptimize(t.FieldByName(QString::fromLatin1(n)).AsString());
}

// The grid's first page as the grid reads it: the current (first) row from
// the dataset, the rows after it beside the dataset, each row's texts made
// from its record.
void readFirstPage(data::TCB4Table& t, std::initializer_list<const char*> names, int rows) {
  t.First();
  readFields(t, names);
  std::vector<ds::Field*> columns;
  for (const char* n : names) columns.push_back(&t.FieldByName(QString::fromLatin1(n)));
  t.ReadRecords(t.GetBookmark(), true, rows - 1, columns,
                [&](const ds::Bookmark&, std::string_view record) {
                  for (const ds::Field* c : columns)
                    benchmark::DoNotOptimize(t.RecordText(*c, record));
                });
}

// The window's rows: the first page in number order, the first household,
// its members and its rituals (the columns the SQLite side has).
void BM_HouseholdRows_Xbase(benchmark::State& state) {
  data::TCB4Database& db = connectionTo(households(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    TagTable households("FLO_MAST", "FLO_MAST"), members("MEB_MAST", "MEB_MAST"),
        rituals("FSS_MAST", "FSS_MAST");
    data::TCB4Table& f = households.table;
    readFirstPage(f, {"FLO_NO", "FLO_NA"}, 30);
    // The grid leaves the dataset on the first household, whose rows show.
    readFields(f, {"FLO_NO", "FLO_NA", "TEL_NO1", "CTY_AL", "ROAD", "NO_BGN", "SEX_C", "FLO_NA5"});
    const QString first = f.FieldByName(QStringLiteral("FLO_NO")).AsString();
    // Each detail's rows are one read, as the window's provider reads them.
    members.table.SetRange({first}, {first});
    {
      ds::ReadRunScope run(members.table, true, 16);
      for (members.table.First(); !members.table.Eof(); members.table.Next())
        readFields(members.table, {"FLO_NO", "SEQ_NO", "REL_C", "MEB_NA"});
    }
    rituals.table.SetRange({first}, {first});
    {
      ds::ReadRunScope run(rituals.table, true, 16);
      for (rituals.table.First(); !rituals.table.Eof(); rituals.table.Next())
        readFields(rituals.table, {"FLO_NO", "SES_NO"});
    }
    db.Close();
  }
}
BENCHMARK(BM_HouseholdRows_Xbase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void readAll(sqlite3_stmt* st) {
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(st); ++c)
      benchmark::DoNotOptimize(sqlite3_column_text(st, c));
  sqlite3_finalize(st);
}

void BM_HouseholdRows_Sqlite(benchmark::State& state) {
  Households& h = households(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    bench::Sqlite sqlite(h.dir / "households.db");
    readAll(sqlite.prepare("SELECT flo_no, flo_na FROM flo_mast ORDER BY flo_no LIMIT 30"));
    readAll(sqlite.prepare("SELECT * FROM flo_mast ORDER BY flo_no LIMIT 1"));
    readAll(sqlite.prepare("SELECT * FROM meb_mast WHERE flo_no='000001' ORDER BY seq_no"));
    readAll(sqlite.prepare("SELECT * FROM fss_mast WHERE flo_no='000001' ORDER BY ses_no"));
  }
}
BENCHMARK(BM_HouseholdRows_Sqlite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
