#pragma once

#include <QImage>

#include "report/TextMeasurer.h"

namespace rpt {

// Measures with the installed fonts, as the renderers draw.
class FontTextMeasurer : public TextMeasurer {
 public:
  FontTextMeasurer();
  double WidthMm(const QString& text, const TextStyle& style) const override;

 private:
  // A paint device of printer resolution for the metrics; fonts are
  // unhinted, so any device gives the same millimetres.
  QImage device_;
};

}  // namespace rpt
