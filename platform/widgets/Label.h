#pragma once
// A label with a focus control and a font colour: the record window reads
// both to find its key edits (red) and required fields (maroon).
#include <QLabel>

namespace wdg {

class Label : public QLabel {
  Q_OBJECT
 public:
  explicit Label(const QString& text = {}, QWidget* parent = nullptr) : QLabel(text, parent) {}

  QWidget* FocusControl() const { return buddy(); }
  void SetFocusControl(QWidget* control) { setBuddy(control); }
  QColor FontColor() const;
  void SetFontColor(const QColor& color);
};

}  // namespace wdg
