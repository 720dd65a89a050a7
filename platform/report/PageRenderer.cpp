#include "report/PageRenderer.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

#include "report/PrintFonts.h"
#include "report/VerticalText.h"

namespace rpt {

namespace {

constexpr double kMmPerInch = 25.4;

class DeviceScale {
 public:
  explicit DeviceScale(const QPaintDevice& device)
      : x_(device.logicalDpiX() / kMmPerInch), y_(device.logicalDpiY() / kMmPerInch) {}

  QRectF Map(const QRectF& mm) const {
    return QRectF(mm.left() * x_, mm.top() * y_, mm.width() * x_, mm.height() * y_);
  }
  double Length(double mm) const { return mm * x_; }

 private:
  double x_;
  double y_;
};

// Lines and frames at least one device pixel wide, on whole pixels.
QRect Snap(const QRectF& box) {
  int left = static_cast<int>(std::lround(box.left()));
  int top = static_cast<int>(std::lround(box.top()));
  int right = std::max(left + 1, static_cast<int>(std::lround(box.right())));
  int bottom = std::max(top + 1, static_cast<int>(std::lround(box.bottom())));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

// The font of the last text drawn: a page sets few fonts over many texts.
class FontInUse {
 public:
  const QFontMetricsF& Set(QPainter& painter, const TextStyle& style) {
    if (!metrics_ || style.family != family_ || style.pointSize != pointSize_ ||
        style.bold != bold_) {
      family_ = style.family;
      pointSize_ = style.pointSize;
      bold_ = style.bold;
      font_ = MakeFont(style);
      metrics_.emplace(font_, painter.device());
    }
    if (painter.font() != font_) painter.setFont(font_);
    return *metrics_;
  }

 private:
  QString family_;
  double pointSize_ = 0;
  bool bold_ = false;
  QFont font_;
  std::optional<QFontMetricsF> metrics_;
};

void DrawText(QPainter& painter, const DeviceScale& scale, FontInUse& fonts, const TextItem& item) {
  const QFontMetricsF& metrics = fonts.Set(painter, item.style);
  QRectF box = scale.Map(item.box);
  if (item.style.vertical) {
    VerticalRun line = LayoutVertical(item.text, metrics);
    double left = box.left();
    if (item.style.align == Align::Right) left = box.right() - line.advance;
    if (item.style.align == Align::Center) left = box.center().x() - line.advance / 2;
    DrawVertical(painter, line, QPointF(left, box.top()), metrics);
    return;
  }
  double width = metrics.horizontalAdvance(item.text);
  double left = box.left();
  if (item.style.align == Align::Right) left = box.right() - width;
  if (item.style.align == Align::Center) left = box.center().x() - width / 2;
  painter.drawText(QPointF(left, box.top() + metrics.ascent()), item.text);
}

void DrawShape(QPainter& painter, const DeviceScale& scale, const ShapeItem& item) {
  QRect box = Snap(scale.Map(item.box));
  if (item.shape == ShapeKind::Line) {
    painter.fillRect(box, Qt::black);
    return;
  }
  int pen = std::max(1, static_cast<int>(std::lround(scale.Length(item.penMm))));
  // The frame's outline lies inside its box.
  painter.fillRect(QRect(box.left(), box.top(), box.width(), pen), Qt::black);
  painter.fillRect(QRect(box.left(), box.bottom() - pen + 1, box.width(), pen), Qt::black);
  painter.fillRect(QRect(box.left(), box.top(), pen, box.height()), Qt::black);
  painter.fillRect(QRect(box.right() - pen + 1, box.top(), pen, box.height()), Qt::black);
}

}  // namespace

void RenderPage(QPainter& painter, const Page& page) {
  DeviceScale scale(*painter.device());
  FontInUse fonts;
  painter.setPen(Qt::black);
  for (const PageItem& item : page.items) {
    if (const auto* text = std::get_if<TextItem>(&item)) {
      DrawText(painter, scale, fonts, *text);
    } else if (const auto* shape = std::get_if<ShapeItem>(&item)) {
      DrawShape(painter, scale, *shape);
    } else if (const auto* picture = std::get_if<PictureItem>(&item)) {
      painter.save();
      picture->draw(painter, scale.Map(picture->box));
      painter.restore();
    }
  }
}

QImage RenderPageImage(const Page& page, double dotsPerInch) {
  QSize size(static_cast<int>(std::lround(page.sizeMm.width() / kMmPerInch * dotsPerInch)),
             static_cast<int>(std::lround(page.sizeMm.height() / kMmPerInch * dotsPerInch)));
  QImage image(size, QImage::Format_RGB32);
  int dotsPerMeter = static_cast<int>(std::lround(dotsPerInch / kMmPerInch * 1000));
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  RenderPage(painter, page);
  return image;
}

}  // namespace rpt
