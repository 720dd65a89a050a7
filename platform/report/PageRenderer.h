#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <memory>
#include <vector>

#include "report/DisplayList.h"

class QPainter;

namespace rpt {

class TextShaper;

// Replays display lists on a painter whose device origin is the paper's
// corner (full-page printers, PDF writers, images). Millimetres become
// device pixels at the device's resolution; the painter is left
// untransformed so that lines and bars can keep to whole pixels.
//
// A page's lines and bars are filled under one brush, its texts drawn in
// one run of glyphs per face and direction (a PDF then changes its state a
// few times a page, not at every name), and each text is shaped once for
// all the pages drawn.
class PageRenderer {
 public:
  explicit PageRenderer(QPainter& painter);
  ~PageRenderer();
  PageRenderer(const PageRenderer&) = delete;
  PageRenderer& operator=(const PageRenderer&) = delete;

  void Render(const Page& page);

 private:
  struct GlyphGroup {
    std::uint16_t font;
    bool turned;
    QList<quint32> indexes;
    QList<QPointF> positions;
  };
  // A box in millimetres from origin, in device pixels.
  QRectF ToDevice(const QRectF& box, QPointF origin) const;
  void AddShape(const QRectF& deviceBox, ShapeKind shape, double penMm);
  void AddText(const TextItem& item, QPointF origin, QStringView text);
  GlyphGroup& Group(std::uint16_t font, bool turned);
  // Draws what was gathered.
  void Flush();

  QPainter& painter_;
  double xScale_;
  double yScale_;
  std::unique_ptr<TextShaper> shaper_;
  std::vector<QRectF> fills_;
  std::vector<GlyphGroup> groups_;
};

void RenderPage(QPainter& painter, const Page& page);

// A page as a picture on white, at the given resolution.
QImage RenderPageImage(const Page& page, double dotsPerInch);

}  // namespace rpt
