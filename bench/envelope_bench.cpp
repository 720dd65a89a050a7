// Envelopes for a mailing to every household: 20,000 (a large temple's
// list) and 200,000, each an 8.5 x 5.5 in page with the composed address,
// the spaced name, greeting, number, sender and organisation, written to
// PDF through the envelope layout. The peer draws the same pages straight
// with QPainter on QPdfWriter, composing each address the same way (the
// town table read for it), so the gap is what the report layer costs.
// The address composition alone is timed too, with the town table kept
// open and opened for each address. Peak memory is the
// process's high-water mark: run one benchmark at a time to read it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <vector>

#include "PeakMemory.h"
#include "SystemTables.h"
#include "data/TCB4Database.h"
#include "report/FontTextMeasurer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"
#include "report/PrintFonts.h"
#include "report/VerticalText.h"
#include "reports/EnvelopeReport.h"

namespace {

const QString kSender = QStringLiteral("臺南市中西區民族路二段1號");
const QString kOrganisation = QStringLiteral("松濤宮");

// A data folder with the town table the addresses are composed from.
struct TownTable {
  QTemporaryDir dir;
  data::TCB4Database db;
  TownTable() {
    const std::string path = dir.path().toStdString();
    systables::CreateSystemTable(path, "CT2_MAST");
    std::vector<systables::Row> towns;
    const char* names[] = {"臺北市中正區", "臺北市大同區", "臺北市中山區", "臺北市松山區",
                           "臺北市大安區", "臺北市萬華區", "臺北市信義區", "臺北市士林區"};
    for (int i = 0; i < 8; ++i)
      towns.push_back({{{"SEC_NO", std::to_string(100 + i * 3)},
                        {"CTY_AL", "區" + std::to_string(i)},
                        {"CTY_NA", names[i]},
                        {"IS_SEC", "1"}}});
    systables::AppendRows(path, "CT2_MAST", towns);
    db.SetDatabaseName(QStringLiteral("CB4Database1"));
    db.SetTablePath(dir.path());
    db.SetIndexPath(dir.path());
  }
};

TownTable& towns() {
  static TownTable t;
  return t;
}

std::vector<reports::EnvelopeRow> Households(int count) {
  const QString family = QStringLiteral("王李張陳林黃吳劉蔡楊");
  const QString given = QStringLiteral("大小美志淑建宗明華玲豪芬國憲");
  const QString roads[] = {QStringLiteral("重慶南路一段"), QStringLiteral("民生東路三段"),
                           QStringLiteral("中山北路二段"), QStringLiteral("忠孝東路四段")};
  std::vector<reports::EnvelopeRow> rows;
  rows.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    reports::EnvelopeRow row;
    row.FLO_NO = QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0'));
    row.FLO_NA = QString(family[i % family.size()]) + given[(i / 7) % given.size()] +
                 given[(i / 3) % given.size()];
    row.address = {QString::number(100 + (i % 8) * 3),
                   roads[i % 4],
                   i % 3 ? QString() : QString::number(i % 90 + 1),
                   {},
                   QString::number(i % 300 + 1),
                   i % 5 ? QString() : QStringLiteral("2"),
                   i % 2 ? QStringLiteral("三樓之五") : QString(),
                   {},
                   {}};
    rows.push_back(row);
  }
  return rows;
}

void ReportPeakMemory(benchmark::State& state) {
  bench::ReportPeakMemory(state);
  state.counters["envelopes"] = static_cast<double>(state.range(0));
}

void BM_EnvelopesToPdf_ReportPack(benchmark::State& state) {
  towns();
  const auto rows = Households(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  rpt::FontTextMeasurer measurer;
  for (auto _ : state) {
    reports::TEVE_PRNTC layout(rows, {kSender, kOrganisation});
    rpt::PdfPageSink sink(dir.filePath(QStringLiteral("envelopes.pdf")));
    const int pages = rpt::Paginator(layout.QuickRep1, measurer).Run(sink);
    if (pages != state.range(0)) state.SkipWithError("wrong page count");
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_EnvelopesToPdf_ReportPack)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same envelope drawn by hand: each text at its place, vertical Kai
// or the plain face, the address sized by its length.
void BM_EnvelopesToPdf_PlainQPainter(benchmark::State& state) {
  towns();
  const auto rows = Households(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  using rpt::Align;
  using rpt::TextStyle;
  for (auto _ : state) {
    QPdfWriter writer(dir.filePath(QStringLiteral("plain.pdf")));
    writer.setPageSize(QPageSize(QSizeF(215.9, 139.7), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const double px = writer.logicalDpiX() / 25.4;
    const QFont kai24 = rpt::MakeFont(TextStyle{rpt::kKaiFamily, 24, false, true, Align::Left});
    const QFont kai18 = rpt::MakeFont(TextStyle{rpt::kKaiFamily, 18, false, true, Align::Left});
    const QFont kai28 = rpt::MakeFont(TextStyle{rpt::kKaiFamily, 28, false, true, Align::Left});
    const QFont ming = rpt::MakeFont(TextStyle{rpt::kMingFamily, 10, false, false, Align::Right});
    const QFontMetricsF m24(kai24, &writer), m18(kai18, &writer), m28(kai28, &writer),
        mMing(ming, &writer);
    const double margin = 9.906;
    auto vertical = [&](const QFont& font, const QFontMetricsF& metrics, const QString& text,
                        double left, double top, bool right = false, double width = 0) {
      painter.setFont(font);
      const rpt::VerticalRun run = rpt::LayoutVertical(text, metrics);
      const double x = (margin + left) * px + (right ? width * px - run.advance : 0);
      rpt::DrawVertical(painter, run, QPointF(x, (margin + top) * px), metrics);
    };
    const QString greeting = QStringLiteral("大德 啟");
    reports::AddressComposer addresses;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) writer.newPage();
      const reports::EnvelopeRow& row = rows[i];
      const QString address = addresses.Section(row.address);
      const bool small = reports::AddressPoints(address) < reports::kAddressPoints;
      vertical(small ? kai18 : kai24, small ? m18 : m24, address, 13.23, 19.05);
      painter.setFont(ming);
      const double numberWidth = mMing.horizontalAdvance(row.FLO_NO);
      painter.drawText(QPointF((margin + 154.25 + 12.70) * px - numberWidth,
                               (margin + 35.19) * px + mMing.ascent()),
                       row.FLO_NO);
      vertical(kai28, m28, greeting, 133.35, 50.80);
      vertical(kai28, m28, reports::SpacedName(row.FLO_NA), 20.37, 51.59);
      vertical(kai24, m24, kSender, 31.49, 84.40);
      vertical(kai24, m24, kOrganisation, 31.75, 94.19, true, 135.73);
    }
    painter.end();
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_EnvelopesToPdf_PlainQPainter)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// What the addresses alone take, the town table kept open as the layout
// keeps it; and opened for each address as a single composition does.
void BM_EnvelopeAddresses_TownTableKeptOpen(benchmark::State& state) {
  towns();
  const auto rows = Households(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    reports::AddressComposer addresses;
    for (const reports::EnvelopeRow& row : rows)
      benchmark::DoNotOptimize(addresses.Section(row.address));
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_EnvelopeAddresses_TownTableKeptOpen)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_EnvelopeAddresses_TownTableOpenedEachTime(benchmark::State& state) {
  towns();
  const auto rows = Households(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const reports::EnvelopeRow& row : rows)
      benchmark::DoNotOptimize(reports::SectionAddress(row.address));
  ReportPeakMemory(state);
}
BENCHMARK(BM_EnvelopeAddresses_TownTableOpenedEachTime)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  rpt::InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
