// The report pack: a petition name list of ten columns, 1,000 A4 pages
// (310 names a page), laid out and written to PDF. The peer is the same
// page drawn straight with QPainter on QPdfWriter, with no report model,
// paginator or display list between: what our layer costs on top of Qt.
// Laying out alone and the preview are timed too.
// Peak memory is the process's high-water mark: run one benchmark at a
// time (--benchmark_filter) to read it for that one.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <vector>

#include "report/FontTextMeasurer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"
#include "report/PrintFonts.h"
#include "report/Report.h"
#include "report/ReportCursor.h"
#include "report/ReportPreview.h"
#include "report/ReportPrinter.h"
#include "report/VerticalText.h"

namespace {

using namespace rpt;

constexpr int kPages = 1000;
constexpr int kRows = 31;
constexpr int kColumns = 10;
constexpr double kColumnWidth = 19;
constexpr double kTop = 10 + 19.8;
constexpr double kRowHeight = 8.2;

std::vector<QString> Names() {
  const QString family = "王李張陳林黃吳劉蔡楊";
  const QString given = "大小美志淑建宗明華玲豪芬國憲";
  std::vector<QString> names;
  for (int i = 0; i < kPages * kRows * kColumns; ++i)
    names.push_back(QString(family[i % family.size()]) + given[(i / 7) % given.size()] +
                    given[(i / 3) % given.size()]);
  return names;
}

class Rows : public ReportCursor {
 public:
  explicit Rows(int count) : count_(count) {}
  bool First() override { return (row_ = 0) < count_; }
  bool Next() override { return ++row_ < count_; }
  int Row() const { return row_; }

 private:
  int count_;
  int row_ = 0;
};

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  state.counters["pages"] = kPages;
}

struct NameListReport {
  const std::vector<QString>& names;
  Rows rows{static_cast<int>(names.size())};
  Report report;

  explicit NameListReport(const std::vector<QString>& all) : names(all) {
    report.data = &rows;
    report.page.paper = Paper::Standard(QPageSize::A4);
    report.page.margins = {10, 10, 10, 10};
    report.page.columns = kColumns;
    Band& header = report.AddBand(BandKind::PageHeader, 19.8, "PageHeaderBand1");
    Element& title = header.Add(Label("QRDBText1", QRectF(0, 6.3, 40, 5.3), "光明燈  名單",
                                      {"@標楷體", 14, true}, Align::Center));
    title.autoSize = true;
    title.alignToBand = true;
    header.Add(HorizontalLine("QRShape1", 0, 19.3, 189.4));
    Band& detail = report.AddBand(BandKind::Detail, kRowHeight, "DetailBand1");
    detail.Add(Field("QRDBText2", QRectF(1.9, 2.4, 15.1, 3.7),
                     [this] { return names[static_cast<size_t>(rows.Row())]; }, {"@標楷體", 10}));
    detail.Add(HorizontalLine("QRShape2", 0.3, 7.4, 17.7));
    detail.Add(VerticalLine("QRShape3", 0, 0, 7.7));
    detail.Add(VerticalLine("QRShape4", 18.3, 0, 7.7));
  }
};

void BM_NameListToPdf_ReportPack(benchmark::State& state) {
  std::vector<QString> names = Names();
  QTemporaryDir dir;
  FontTextMeasurer measurer;
  for (auto _ : state) {
    NameListReport list(names);
    PdfPageSink sink(dir.filePath("list.pdf"));
    int pages = Paginator(list.report, measurer).Run(sink);
    if (pages != kPages) state.SkipWithError("wrong page count");
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_NameListToPdf_ReportPack)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same pages drawn by hand: title, rule, and per name its vertical
// text, rule and two sides, straight onto the writer.
void BM_NameListToPdf_PlainQPainter(benchmark::State& state) {
  std::vector<QString> names = Names();
  QTemporaryDir dir;
  for (auto _ : state) {
    QPdfWriter writer(dir.filePath("plain.pdf"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const double px = writer.logicalDpiX() / 25.4;
    QFont titleFont = MakeFont(TextStyle{kKaiFamily, 14, true, true, Align::Center});
    QFont nameFont = MakeFont(TextStyle{kKaiFamily, 10, false, true, Align::Left});
    QFontMetricsF titleMetrics(titleFont, &writer);
    QFontMetricsF nameMetrics(nameFont, &writer);
    size_t next = 0;
    for (int page = 0; page < kPages; ++page) {
      if (page > 0) writer.newPage();
      painter.setFont(titleFont);
      VerticalRun title = LayoutVertical("光明燈  名單", titleMetrics);
      DrawVertical(painter, title, QPointF(105 * px - title.advance / 2, 16.3 * px), titleMetrics);
      painter.fillRect(QRectF(10 * px, 29.3 * px, 189.4 * px, 0.2 * px), Qt::black);
      painter.setFont(nameFont);
      for (int column = 0; column < kColumns; ++column) {
        for (int row = 0; row < kRows; ++row, ++next) {
          double left = (10 + column * kColumnWidth) * px;
          double top = (kTop + row * kRowHeight) * px;
          DrawVertical(painter, LayoutVertical(names[next], nameMetrics),
                       QPointF(left + 1.9 * px, top + 2.4 * px), nameMetrics);
          painter.fillRect(QRectF(left + 0.3 * px, top + 7.4 * px, 17.7 * px, 0.2 * px), Qt::black);
          painter.fillRect(QRectF(left, top, 0.2 * px, 7.7 * px), Qt::black);
          painter.fillRect(QRectF(left + 18.3 * px, top, 0.2 * px, 7.7 * px), Qt::black);
        }
      }
    }
    painter.end();
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_NameListToPdf_PlainQPainter)->Unit(benchmark::kMillisecond)->Iterations(3);

// Layout alone, all pages kept as the preview keeps them: the display
// list's own time and memory.
void BM_NameListPaginateForPreview(benchmark::State& state) {
  std::vector<QString> names = Names();
  FontTextMeasurer measurer;
  for (auto _ : state) {
    NameListReport list(names);
    Document document = Paginate(list.report, measurer);
    benchmark::DoNotOptimize(document.pages.size());
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_NameListPaginateForPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

class NoPrinters : public PrinterCatalog, public PrinterChooser, public PrinterOpener {
 public:
  QStringList Names() const override { return {}; }
  int DefaultIndex() const override { return -1; }
  int Choose(const QStringList&, int, QWidget*) override { return -1; }
  std::unique_ptr<QPrinter> Open(const QString&) override { return nullptr; }
};

// The preview opened on all 1,000 pages: the page pictures it draws up
// front come on top of the display list.
void BM_NameListPreview(benchmark::State& state) {
  std::vector<QString> names = Names();
  FontTextMeasurer measurer;
  NoPrinters printers;
  ReportPrinter printer(printers, printers, printers);
  for (auto _ : state) {
    NameListReport list(names);
    Document document = Paginate(list.report, measurer);
    int printerIndex = -1;
    ReportPreview preview(document, printer, printerIndex);
    if (preview.PageCount() != kPages) state.SkipWithError("wrong page count");
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_NameListPreview)->Unit(benchmark::kMillisecond)->Iterations(1);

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
