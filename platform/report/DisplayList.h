#pragma once

#include <QSizeF>
#include <vector>

#include "report/PageItems.h"
#include "report/PageSetup.h"

namespace rpt {

// The display list: what a page shows, positioned in millimetres from the
// paper's top left corner. Plain data: the preview, the printer, PDF files
// and images all replay the same list.

struct Page {
  int number = 0;  // from 1
  QSizeF sizeMm;
  PageItems items;
};

struct Document {
  PageSetup setup;
  std::vector<Page> pages;
};

// Takes the pages as the paginator finishes them, so that a long report
// can go to a file without being held whole.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void Begin(const PageSetup& setup) = 0;
  virtual void AddPage(Page page) = 0;
  virtual void End() = 0;
};

class DocumentCollector : public PageSink {
 public:
  void Begin(const PageSetup& setup) override { document_ = Document{setup, {}}; }
  void AddPage(Page page) override { document_.pages.push_back(std::move(page)); }
  void End() override {}
  Document Take() { return std::move(document_); }

 private:
  Document document_;
};

}  // namespace rpt
