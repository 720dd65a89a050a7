#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <variant>
#include <vector>

#include "report/Element.h"
#include "report/PageSetup.h"

namespace rpt {

// The display list: what a page shows, positioned in millimetres from the
// paper's top left corner. Plain data: the preview, the printer, PDF files
// and images all replay the same list.

struct TextStyle {
  QString family;  // a face installed here (the Windows name mapped)
  double pointSize = 10;
  bool bold = false;
  bool vertical = false;
  Align align = Align::Left;

  bool operator==(const TextStyle&) const = default;
};

struct TextItem {
  QString source;  // the element's name
  QRectF box;
  QString text;
  TextStyle style;
};

struct ShapeItem {
  QString source;
  ShapeKind shape = ShapeKind::Line;
  QRectF box;
  double penMm = kDefaultPenMm;
};

struct PictureItem {
  QString source;
  QRectF box;
  PictureDraw draw;
};

using PageItem = std::variant<TextItem, ShapeItem, PictureItem>;

struct Page {
  int number = 0;  // from 1
  QSizeF sizeMm;
  std::vector<PageItem> items;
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
