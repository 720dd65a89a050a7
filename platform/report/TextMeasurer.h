#pragma once

#include <QImage>
#include <QString>

#include "report/DisplayList.h"

namespace rpt {

// How long a text runs in a style, in millimetres: what auto-sized and
// band-aligned elements need while pages are laid out. Injected, so that
// pagination can be tested without fonts.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual double WidthMm(const QString& text, const TextStyle& style) const = 0;
};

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
