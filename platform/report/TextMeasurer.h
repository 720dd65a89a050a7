#pragma once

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

}  // namespace rpt
