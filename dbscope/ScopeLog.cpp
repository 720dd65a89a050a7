/*
 * Keeps coloured message lines: Add beeps for colours other than navy, stores the line, then calls
 * Changed, and either callback may be unset.
 */
#include "ScopeLog.h"

namespace dbscope {

const QColor ScopeLog::Navy(0x00, 0x00, 0x80);
const QColor ScopeLog::Blue(0x00, 0x00, 0xFF);
const QColor ScopeLog::Red(0xFF, 0x00, 0x00);

void ScopeLog::Add(const QString& text, const QColor& color) {
  if (lines_.size() > 500) lines_.clear();
  if (color != Navy && Beep) Beep();
  if (lines_.empty() || !lines_.back().text.isEmpty())
    lines_.push_back({text, color});
  else
    lines_.back() = {text, color};
  if (Changed) Changed();
}

QString ScopeLog::LastText() const {
  // Only the last line can be empty, since Add overwrites an empty one, so this looks at two lines
  // at most.
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
    if (!it->text.isEmpty()) return it->text;
  return {};
}

}  // namespace dbscope
