#pragma once

#include <QImage>
#include <memory>
#include <vector>

#include "report/TextMeasurer.h"

namespace rpt {

class CharAdvances;

// Measures with the installed fonts, as the renderers draw.
class FontTextMeasurer : public TextMeasurer {
 public:
  FontTextMeasurer();
  ~FontTextMeasurer() override;
  double WidthMm(const QString& text, const TextStyle& style) const override;

 private:
  struct Face;
  Face& FaceOf(const TextStyle& style) const;

  // A paint device of printer resolution for the metrics; fonts are
  // unhinted, so any device gives the same millimetres.
  QImage device_;
  // A report measures in a handful of styles, thousands of times each.
  mutable std::vector<std::unique_ptr<Face>> faces_;
};

}  // namespace rpt
