#pragma once

#include <QRectF>
#include <QString>
#include <variant>
#include <vector>

#include "report/Element.h"

namespace rpt {

// What a page shows, positioned in millimetres from the paper's top left
// corner.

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

// What one print of a band shows apart from its values: the items placed
// from the band's top left corner, texts without their text and pictures
// without their drawing. Every print of a band shares it while the band's
// elements stay as they were.
struct BandLayout {
  std::vector<PageItem> items;
};

}  // namespace rpt
