// The report pack: a petition name list of ten columns, 1,000 A4 pages
// (310 names a page), laid out and written to PDF. The peer is the same
// page drawn straight with QPainter on QPdfWriter, with no report model,
// paginator or display list between: what our layer costs on top of Qt.
// Laying out alone and the preview are timed too.
// Peak memory is the process's high-water mark: run one benchmark at a
// time (--benchmark_filter) to read it for that one.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPageSize>
#include <QTemporaryDir>
#include <vector>

#include "NameListPages.h"
#include "PeakMemory.h"
#include "report/FontTextMeasurer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"
#include "report/Report.h"
#include "report/ReportCursor.h"
#include "report/ReportPreview.h"
#include "report/ReportPrinter.h"

namespace {

using namespace rpt;

using namespace bench::namelist;

constexpr int kPages = 1000;

std::vector<QString> Names() {
  std::vector<QString> names;
  for (int i = 0; i < kPages * kRows * kColumns; ++i) names.push_back(bench::PersonName(i));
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
  bench::ReportPeakMemory(state);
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

// The same pages drawn by hand, straight onto the writer.
void BM_NameListToPdf_PlainQPainter(benchmark::State& state) {
  std::vector<QString> names = Names();
  QTemporaryDir dir;
  for (auto _ : state)
    if (bench::DrawNameListPlain(dir.filePath("plain.pdf"), "光明燈  名單", names) != kPages)
      state.SkipWithError("wrong page count");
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

// The preview opened on all 1,000 pages: the page pictures it draws up
// front come on top of the display list.
void BM_NameListPreview(benchmark::State& state) {
  std::vector<QString> names = Names();
  FontTextMeasurer measurer;
  bench::NoPrinters printers;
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
