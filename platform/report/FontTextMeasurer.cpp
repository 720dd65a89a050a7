#include "report/FontTextMeasurer.h"

#include <QFontMetricsF>

#include "report/PrintFonts.h"
#include "report/VerticalText.h"

namespace rpt {

namespace {

constexpr double kMeasureDpi = 1200;
constexpr double kMmPerInch = 25.4;

}  // namespace

FontTextMeasurer::FontTextMeasurer() : device_(1, 1, QImage::Format_Mono) {
  int dotsPerMeter = qRound(kMeasureDpi / kMmPerInch * 1000);
  device_.setDotsPerMeterX(dotsPerMeter);
  device_.setDotsPerMeterY(dotsPerMeter);
}

double FontTextMeasurer::WidthMm(const QString& text, const TextStyle& style) const {
  QFontMetricsF metrics(MakeFont(style), &device_);
  double width =
      style.vertical ? LayoutVertical(text, metrics).advance : metrics.horizontalAdvance(text);
  return width / device_.logicalDpiX() * kMmPerInch;
}

}  // namespace rpt
