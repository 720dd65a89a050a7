/*
 * Forwards the label's font colour to the shared functions in ControlColor.
 */
#include "widgets/Label.h"

#include "widgets/ControlColor.h"

namespace wdg {

QColor Label::FontColor() const {
  return FontColorOf(*this);
}

void Label::SetFontColor(const QColor& color) {
  wdg::SetFontColor(*this, color);
}

}  // namespace wdg
