// The record window's status line and its error hook.
#include "framework/TFBaseForm7.h"

namespace framework {

// The text is also kept in LastStatusText, so the last message can be read back.
void TFBaseForm7::ShowStatus(const QString& text, const QColor& color) {
  LastStatusText = text;
  StatusLines.Show(text, color);
}

void TFBaseForm7::ShowError(const QString& text) {
  ShowStatus(text, wdg::kStatusRed);
}

// Nothing thrown as std::exception leaves here: silent ones vanish, others turn into red status
// text. What the handler did before the throw stays done.
void TFBaseForm7::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    if (!wdg::IsSilent(e)) ShowError(wdg::ErrorText(e));
  }
}

void ShowStatus(TFBaseForm7& window, const QString& text, const QColor& color) {
  window.ShowStatus(text, color);
}

}  // namespace framework
