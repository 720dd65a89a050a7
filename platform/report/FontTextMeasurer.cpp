/*
 * Measures text widths in millimetres on a one-pixel image set to a high resolution, keeping one
 * Face per font so that its metrics are built once.
 */
#include "report/FontTextMeasurer.h"

#include <QFontMetricsF>

#include "report/PrintFonts.h"
#include "report/VerticalText.h"

namespace rpt {

namespace {

constexpr double kMeasureDpi = 1200;
constexpr double kMmPerInch = 25.4;

}  // namespace

struct FontTextMeasurer::Face {
  TextStyle style;
  CharAdvances advances;
};

FontTextMeasurer::FontTextMeasurer() : device_(1, 1, QImage::Format_Mono) {
  int dotsPerMeter = qRound(kMeasureDpi / kMmPerInch * 1000);
  device_.setDotsPerMeterX(dotsPerMeter);
  device_.setDotsPerMeterY(dotsPerMeter);
}

// Defined here because the vector's unique_ptr needs the complete Face to delete it.
FontTextMeasurer::~FontTextMeasurer() = default;

FontTextMeasurer::Face& FontTextMeasurer::FaceOf(const TextStyle& style) const {
  // vertical and align are left out of the match, so styles that differ only there share a face.
  for (auto& face : faces_)
    if (face->style.family == style.family && face->style.pointSize == style.pointSize &&
        face->style.bold == style.bold)
      return *face;
  // A Face keeps its address when the vector grows, so references returned earlier stay valid.
  return *faces_.emplace_back(
      std::make_unique<Face>(Face{style, CharAdvances(QFontMetricsF(MakeFont(style), &device_))}));
}

double FontTextMeasurer::WidthMm(const QString& text, const TextStyle& style) const {
  Face& face = FaceOf(style);
  const double width = style.vertical ? VerticalAdvance(text, face.advances)
                                      : face.advances.Metrics().horizontalAdvance(text);
  return width / device_.logicalDpiX() * kMmPerInch;
}

}  // namespace rpt
