// The receipts: 10,000 registrations (a year of a busy temple) and ten
// times that, two persons each, as A5 receipts written to PDF, a page per
// registration. The peer draws the same pages straight with QPainter on
// QPdfWriter: each text of the page header, the person lines and the
// footer at its place, with no report model, paginator or display list
// between. Peak memory is the process's high-water mark: run one
// benchmark at a time (--benchmark_filter) to read it for that one.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "PeakMemory.h"
#include "report/FontTextMeasurer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"
#include "report/PrintFonts.h"
#include "report/VerticalText.h"
#include "reports/PetitionReport.h"
#include "reports/ReceiptReport.h"

namespace {

using namespace rpt;

// Ages are counted to this fixed day, not the clock's, so each run draws the same texts. It is the
// same day as the REG_DAY given to the receipts.
const QDate kToday(2026, 12, 17);

// Builds the same list for the same count, with no random source, so both benchmarks draw equal
// data. Each calls it before its timed loop; the list's memory still counts in the peak.
reports::ReceiptList Receipts(int count) {
  const QString family = QStringLiteral("王李張陳林黃吳劉蔡楊");
  const QString given = QStringLiteral("大小美志淑建宗明華玲豪芬國憲");
  reports::ReceiptList list{QStringLiteral("松濤宮"), {}};
  list.receipts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Picks three characters by index, dividing k differently for each so that they don't change
    // in step: k = 23 takes family name 3 and given characters 3 and 7. The modulo keeps any k
    // from 0 up in range.
    auto name = [&](int k) {
      return QString(family[k % family.size()]) + given[(k / 7) % given.size()] +
             given[(k / 3) % given.size()];
    };
    reports::RegistrationSlip& r = list.receipts.emplace_back();
    // Four digits is the least width, not a limit: 7 gives 11512170007, while 12345 gives
    // 115121712345, so numbers stay distinct in the larger run.
    r.REG_NO = QStringLiteral("1151217%1").arg(i, 4, 10, QChar('0'));
    r.REG_DAY = QStringLiteral("20261217");
    r.REG_FEE = 1200 + i % 7 * 100;
    r.ritual = QStringLiteral("光明燈");
    r.staff = QStringLiteral("陳會計");
    r.household = name(i);
    r.address = QStringLiteral("臺北市中正區重慶南路一段%1號").arg(i % 300 + 1);
    // The first person repeats the household's name; the second takes the name eleven further on.
    for (int p = 0; p < 2; ++p)
      r.persons.push_back({QStringLiteral("0%1").arg(p + 1), name(i + p * 11), "19800512",
                           QStringLiteral("庚申"), "03", "28", "5", "9"});
  }
  return list;
}

void ReportPeakMemory(benchmark::State& state) {
  bench::ReportPeakMemory(state);
  state.counters["pages"] = static_cast<double>(state.range(0));
}

void BM_ReceiptsToPdf_ReportPack(benchmark::State& state) {
  const reports::ReceiptList list = Receipts(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  FontTextMeasurer measurer;
  for (auto _ : state) {
    reports::TREC_PRNTA layout(list, kToday);
    PdfPageSink sink(dir.filePath(QStringLiteral("receipts.pdf")));
    // One receipt must fill exactly one page; a receipt spilling over to a second page would show
    // here as a larger count.
    if (Paginator(layout.QuickRep1, measurer).Run(sink) != state.range(0))
      state.SkipWithError("wrong page count");
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReceiptsToPdf_ReportPack)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same page by hand, every text in the vertical Kai face at the
// receipt's places (millimetres from the sheet's corner).
class PlainReceipt {
 public:
  // px_ turns millimetres into the writer's units: at 1200 dots an inch, 1 mm is about 47.2. The
  // writer is kept by reference and must outlive this object.
  explicit PlainReceipt(QPdfWriter& writer) : writer_(writer), px_(writer.logicalDpiX() / 25.4) {}

  // Places are worked out in millimetres and scaled only in Text and Line. The footer hangs from
  // the sheet's bottom, at 210 - 9.91 - 41.5 = 158.59, however many persons there are. Person rows
  // start at 45.11 and take 8.5 each, so thirteen end above it; nothing here breaks to another
  // page.
  void Page(QPainter& painter, const reports::RegistrationSlip& r) {
    const double m = 9.91;
    const double foot = 210 - m - 41.5;
    // 74 is half of the A5 width of 148, so a title 30 mm wide starts at 59.
    Text(painter, r.ritual, 22, true, {74 - Width(r.ritual, 22, true) / 2, m + 2.1});
    Text(painter, r.address, 14, true, {m + 4.2, m + 15.3});
    Text(painter, QStringLiteral("戶長"), 14, true, {m + 86.8, m + 23.8});
    Text(painter, r.household, 14, false, {m + 98.7, m + 23.5});
    double top = m + 31.2 + 4.0;
    for (const reports::SlipPerson& p : r.persons) {
      Line(painter, {m + 4.0, top + 0.5, 124.1, 0.2});
      const std::pair<QString, double> values[] = {
          {p.MEB_NA, 5.3},
          {p.LUN_YEAR, 27.8},
          {p.LUN_MON, 52.1},
          {p.LUN_DAY, 72.8},
          {reports::HourName(p.LUN_TIM), 92.6},
          {reports::TREG_MASTB::Age(p.BIR_DAY, kToday), 110.9}};
      for (const auto& [value, left] : values)
        Text(painter, value, 14, false, {m + left, top + 1.6});
      // The first entry spells out the pair type; the bare braces after it take theirs from it.
      for (auto [mark, left] :
           {std::pair{"年", 43.4}, {"月", 64.0}, {"日", 84.4}, {"時", 102.4}, {"歲", 120.1}})
        Text(painter, QString::fromUtf8(mark), 14, true, {m + left, top + 2.1});
      top += 8.5;
    }
    Line(painter, {m + 4.0, foot + 0.5, 124.1, 0.2});
    for (auto [wish, left] :
         {std::pair{"功名顯達", 5.0}, {"身體平安", 38.4}, {"事業順利", 71.4}, {"駕駛平安", 101.6}})
      Text(painter, QString::fromUtf8(wish), 16, true, {m + left, foot + 1.9});
    Text(painter, QStringLiteral("捐助新台幣"), 14, true, {m + 5.0, foot + 9.3});
    Text(painter, reports::TREG_MASTB::FeeText(r.REG_FEE), 12, false, {m + 35.2, foot + 9.5});
    Text(painter, QStringLiteral("元"), 14, true, {m + 57.4, foot + 9.3});
    const QString committee = QStringLiteral("松濤宮 管理委員會");
    Text(painter, committee, 18, true, {74 - Width(committee, 18, true) / 2, foot + 16.9});
    Text(painter, QStringLiteral("經手人"), 14, true, {m + 70.4, foot + 26.2});
    Text(painter, r.staff, 12, false, {m + 88.6, foot + 26.5});
    Text(painter, r.REG_NO, 12, false, {m + 5.6, foot + 27.5});
    Text(painter, QStringLiteral("中華民國"), 14, true, {m + 5.8, foot + 34.4});
    const QStringList roc = reports::TREG_MASTB::RocParts(r.REG_DAY);
    const std::pair<QString, double> day[] = {{roc[0], 32.3}, {QStringLiteral("年"), 48.7},
                                              {roc[1], 61.4}, {QStringLiteral("月"), 76.2},
                                              {roc[2], 90.2}, {QStringLiteral("日"), 108.0}};
    for (const auto& [text, left] : day) Text(painter, text, 12, false, {m + left, foot + 34.4});
  }

 private:
  struct Face {
    QFont font;
    QFontMetricsF metrics;
  };
  // Makes each face once and keeps it, so thousands of pages don't build fonts and metrics again.
  // The reference stays good when later faces are added, since a map doesn't move its entries.
  Face& FaceOf(double points, bool bold) {
    // Size and weight share one key: 14 points gives 28 plain and 29 bold. Sizes must be whole
    // points, as 12.5 would fall on the key of 12.
    const int key = static_cast<int>(points) * 2 + (bold ? 1 : 0);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
      QFont font = MakeFont(TextStyle{kKaiFamily, points, bold, true, Align::Left});
      // Measured against the writer, not the screen, so advances come in the units the page is
      // drawn in.
      it = faces_.emplace(key, Face{font, QFontMetricsF(font, &writer_)}).first;
    }
    return it->second;
  }
  // Goes back from the writer's units to millimetres, so that callers can centre a text before
  // Text scales its place.
  double Width(const QString& text, double points, bool bold) {
    return LayoutVertical(text, FaceOf(points, bold).metrics).advance / px_;
  }
  void Text(QPainter& painter, const QString& text, double points, bool bold, QPointF mm) {
    if (text.isEmpty()) return;
    Face& face = FaceOf(points, bold);
    painter.setFont(face.font);
    DrawVertical(painter, LayoutVertical(text, face.metrics), mm * px_, face.metrics);
  }
  void Line(QPainter& painter, QRectF mm) {
    // A filled rectangle gives the rule its thickness in millimetres, whatever pen the painter
    // has.
    painter.fillRect(QRectF(mm.topLeft() * px_, mm.size() * px_), Qt::black);
  }

  QPdfWriter& writer_;
  double px_;
  std::map<int, Face> faces_;
};

void BM_ReceiptsToPdf_PlainQPainter(benchmark::State& state) {
  const reports::ReceiptList list = Receipts(static_cast<int>(state.range(0)));
  QTemporaryDir dir;
  for (auto _ : state) {
    QPdfWriter writer(dir.filePath(QStringLiteral("plain.pdf")));
    writer.setPageSize(QPageSize(QPageSize::A5));
    // Without margins the painter's origin is the sheet's corner, from which PlainReceipt counts.
    // Page size and margins are set before the painter begins, so that the first page has them
    // too.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // Made anew with each writer, because the cached metrics belong to that writer.
    PlainReceipt receipt(writer);
    bool first = true;
    for (const reports::RegistrationSlip& r : list.receipts) {
      // The painter begins on an open page, so a new one is asked for before every receipt but the
      // first: n receipts make n pages.
      if (!std::exchange(first, false)) writer.newPage();
      receipt.Page(painter, r);
    }
    painter.end();
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReceiptsToPdf_PlainQPainter)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication, which picks its platform as it is constructed; a platform already
  // named in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Done before any benchmark asks for a font.
  InstallFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the options it knows; a mistyped one ends the program here instead of
  // starting the long runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
