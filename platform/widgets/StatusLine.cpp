/*
 * Collects the coloured messages and announces changes through Changed.
 */
#include "widgets/StatusLine.h"

namespace wdg {

void StatusLine::Show(const QString& text, const QColor& color) {
  // Checked before adding, so 501 lines can stand until the next message.
  if (Count() > kMaxLines) lines_.clear();
  if (color != kStatusNavy && beep) beep();
  if (!lines_.empty() && lines_.back().text.isEmpty())
    lines_.back() = {text, color};
  else
    lines_.push_back({text, color});
  emit Changed();
}

void StatusLine::Clear() {
  lines_.clear();
  emit Changed();
}

}  // namespace wdg
