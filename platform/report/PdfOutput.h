#pragma once

#include <QString>
#include <memory>

#include "report/DisplayList.h"

class QPainter;
class QPdfWriter;

namespace rpt {

class PageRenderer;
class PdfHeap;

// Writes pages to a PDF file as they come, one sheet of the report's paper
// each, so a long report never has to be held whole.
class PdfPageSink : public PageSink {
 public:
  explicit PdfPageSink(QString path);
  ~PdfPageSink() override;

  void Begin(const PageSetup& setup) override;
  void AddPage(Page page) override;
  void End() override;
  // The same, for a page that stays with its owner.
  void WritePage(const Page& page);

 private:
  QString path_;
  std::unique_ptr<PdfHeap> heap_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  std::unique_ptr<PageRenderer> renderer_;
  int pages_ = 0;
};

void WritePdf(const Document& document, const QString& path);

}  // namespace rpt
