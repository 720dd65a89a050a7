/*
 * Gathers a page's rectangles and glyphs in device pixels and paints them in batches. Render walks
 * the items in print order: shapes go through AddShape into fills_, texts through AddText into
 * groups_, and a picture makes Flush run before it is drawn directly. Flush paints the rectangles
 * first and the glyphs over them, then empties both stores for what follows. The free functions at
 * the end do this for a single page, on a given painter or a new image.
 */
#include "report/PageRenderer.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "report/Overloaded.h"
#include "report/TextShaper.h"

namespace rpt {

namespace {

constexpr double kMmPerInch = 25.4;

// Lines and frames at least one device pixel wide, on whole pixels.
QRect Snap(const QRectF& box) {
  // A box from 10.2 to 10.4 would round to no width: left is 10 and right is raised to 11, which
  // gives one pixel.
  int left = static_cast<int>(std::lround(box.left()));
  int top = static_cast<int>(std::lround(box.top()));
  int right = std::max(left + 1, static_cast<int>(std::lround(box.right())));
  int bottom = std::max(top + 1, static_cast<int>(std::lround(box.bottom())));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

}  // namespace

// The painter must already be active, since its device gives the resolution, and must outlive this
// object: only a reference is kept.
PageRenderer::PageRenderer(QPainter& painter)
    : painter_(painter),
      xScale_(painter.device()->logicalDpiX() / kMmPerInch),
      yScale_(painter.device()->logicalDpiY() / kMmPerInch),
      shaper_(std::make_unique<TextShaper>(painter.device())) {}

PageRenderer::~PageRenderer() = default;

QRectF PageRenderer::ToDevice(const QRectF& box, QPointF origin) const {
  const QRectF mm = box.translated(origin);
  return QRectF(mm.left() * xScale_, mm.top() * yScale_, mm.width() * xScale_,
                mm.height() * yScale_);
}

void PageRenderer::AddShape(const QRectF& deviceBox, ShapeKind shape, double penMm) {
  const QRect box = Snap(deviceBox);
  if (shape == ShapeKind::Line) {
    fills_.emplace_back(box);
    return;
  }
  const int pen = std::max(1, static_cast<int>(std::lround(penMm * xScale_)));
  // The frame's outline lies inside its box.
  fills_.emplace_back(box.left(), box.top(), box.width(), pen);
  // bottom() is the last row inside: with top 0, height 10 and pen 2 it is 9, so the strip covers
  // rows 8 and 9.
  fills_.emplace_back(box.left(), box.bottom() - pen + 1, box.width(), pen);
  fills_.emplace_back(box.left(), box.top(), pen, box.height());
  fills_.emplace_back(box.right() - pen + 1, box.top(), pen, box.height());
}

// The reference holds only until the next call, which may grow groups_ and move its entries.
PageRenderer::GlyphGroup& PageRenderer::Group(std::uint16_t font, bool turned) {
  for (GlyphGroup& group : groups_)
    if (group.font == font && group.turned == turned) return group;
  return groups_.emplace_back(GlyphGroup{font, turned, {}, {}});
}

void PageRenderer::AddText(const TextItem& item, QPointF origin, QStringView text) {
  const QRectF box = ToDevice(item.box, origin);
  const ShapedText& shaped = shaper_->Shape(item.style, text);
  double left = box.left();
  // The advance is in device pixels like the box. In a box from 100 to 200, an advance of 60
  // starts at 140 on the right and at 120 in the centre; a text longer than the box runs over its
  // edge.
  if (item.style.align == Align::Right) left = box.right() - shaped.advance;
  if (item.style.align == Align::Center) left = box.center().x() - shaped.advance / 2;
  const QPointF upright(left, box.top());
  // Flush's quarter turn maps (x, y) to (y, -x), so (-top, left) lands on (left, top).
  const QPointF turned(-box.top(), left);
  for (const ShapedGlyph& glyph : shaped.glyphs) {
    GlyphGroup& group = Group(glyph.font, glyph.turned);
    group.indexes.push_back(glyph.index);
    group.positions.push_back(glyph.pos + (glyph.turned ? turned : upright));
  }
}

void PageRenderer::Flush() {
  if (!fills_.empty()) {
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(Qt::black);
    // A rectangle a path: viewers keep a lone rectangle's edges on their
    // pixels, not those of many in one path.
    for (const QRectF& fill : fills_) painter_.drawRect(fill);
    fills_.clear();
  }
  painter_.setPen(Qt::black);
  painter_.setBrush(Qt::NoBrush);
  const QTransform upright = painter_.transform();
  for (GlyphGroup& group : groups_) {
    // Groups keep their font and direction after a flush so that later texts can reuse them; some
    // may be empty here.
    if (group.indexes.isEmpty()) continue;
    QGlyphRun run;
    run.setRawFont(shaper_->RawFont(group.font));
    run.setGlyphIndexes(group.indexes);
    run.setPositions(group.positions);
    // A quarter turn to the left, about the page's corner.
    if (group.turned) painter_.setTransform(QTransform(0, -1, 1, 0, 0, 0) * upright);
    painter_.drawGlyphRun(QPointF(), run);
    if (group.turned) painter_.setTransform(upright);
    group.indexes.clear();
    group.positions.clear();
  }
}

void PageRenderer::Render(const Page& page) {
  page.items.Visit(
      Overloaded{[&](const ShapeItem& shape, QPointF origin) {
                   AddShape(ToDevice(shape.box, origin), shape.shape, shape.penMm);
                 },
                 [&](const TextItem& text, QPointF origin, QStringView value) {
                   AddText(text, origin, value);
                 },
                 [&](const PictureItem& picture, QPointF origin, const PictureDraw& draw) {
                   // What came before lies under the picture.
                   Flush();
                   painter_.save();
                   draw(painter_, ToDevice(picture.box, origin));
                   painter_.restore();
                 }});
  Flush();
}

void RenderPage(QPainter& painter, const Page& page) {
  PageRenderer(painter).Render(page);
}

QImage RenderPageImage(const Page& page, double dotsPerInch) {
  QSize size(static_cast<int>(std::lround(page.sizeMm.width() / kMmPerInch * dotsPerInch)),
             static_cast<int>(std::lround(page.sizeMm.height() / kMmPerInch * dotsPerInch)));
  QImage image(size, QImage::Format_RGB32);
  // Set before the painter is made, because PageRenderer takes its scale from the image's
  // resolution. At 96 dots per inch this is 3780, and A4 comes to 794 by 1123 pixels.
  int dotsPerMeter = static_cast<int>(std::lround(dotsPerInch / kMmPerInch * 1000));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  // A new QImage holds uninitialized pixels.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  RenderPage(painter, page);
  return image;
}

}  // namespace rpt
