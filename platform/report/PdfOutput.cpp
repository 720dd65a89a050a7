/*
 * Writes pages to a PDF file as they arrive, through one painter and one PageRenderer for the
 * whole file. The order needed is Begin, then AddPage or WritePage for each page, then End;
 * painting starts with the first page, and WritePdf runs the same steps over a finished Document.
 */
#include "report/PdfOutput.h"

#include <QPainter>
#include <QPdfWriter>
#include <utility>

#include "report/PageRenderer.h"
#include "report/PdfHeap.h"
#include "report/ReportError.h"

namespace rpt {

PdfPageSink::PdfPageSink(QString path) : path_(std::move(path)) {}

PdfPageSink::~PdfPageSink() {
  // The renderer refers to the painter and the painter to the writer, so they go in reverse order,
  // also when End was not reached.
  renderer_.reset();
  if (painter_ && painter_->isActive()) painter_->end();
  painter_.reset();
  writer_.reset();
}

void PdfPageSink::Begin(const PageSetup& setup) {
  if (!heap_) heap_ = std::make_unique<PdfHeap>();
  writer_ = std::make_unique<QPdfWriter>(path_);
  writer_->setPageLayout(FullPageLayout(setup));
  writer_->setCreator(QStringLiteral("qor_ext"));
  pages_ = 0;
}

void PdfPageSink::AddPage(Page page) {
  WritePage(page);
}

void PdfPageSink::WritePage(const Page& page) {
  if (!painter_) {
    painter_ = std::make_unique<QPainter>();
    // QPdfWriter opens its file when painting begins.
    if (!painter_->begin(writer_.get()))
      throw ReportError(QStringLiteral("無法寫入檔案：%1").arg(path_).toStdString());
    renderer_ = std::make_unique<PageRenderer>(*painter_);
  } else {
    // The first page exists once painting begins; only later ones need newPage.
    writer_->newPage();
  }
  renderer_->Render(page);
  ++pages_;
}

void PdfPageSink::End() {
  if (pages_ == 0) {
    // A report without pages still leaves a file behind, one blank sheet,
    // rather than none at all.
    AddPage(Page{});
  }
  renderer_.reset();
  painter_->end();
  painter_.reset();
  writer_.reset();
  // Goes last, so that the writer's buffers are already free when the heap is trimmed.
  heap_.reset();
}

void WritePdf(const Document& document, const QString& path) {
  PdfPageSink sink(path);
  sink.Begin(document.setup);
  for (const Page& page : document.pages) sink.WritePage(page);
  sink.End();
}

}  // namespace rpt
