/*
 * Reads and sets single colour roles in a widget's own palette, while the two defaults come from
 * the application's palette.
 */
#include "widgets/ControlColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

namespace wdg {

namespace {

QPalette::ColorRole fontRole(const QWidget& w) {
  return qobject_cast<const QAbstractButton*>(&w) ? QPalette::ButtonText : QPalette::WindowText;
}

}  // namespace

QColor WindowColor() {
  return QApplication::palette().color(QPalette::Base);
}

QColor ButtonFaceColor() {
  return QApplication::palette().color(QPalette::Button);
}

QColor ColorOf(const QWidget& w, QPalette::ColorRole role) {
  return w.palette().color(role);
}

// The palette is changed as a copy and set back whole, which keeps the other roles; without a
// colour group, setColor covers active, inactive and disabled.
void SetColorOf(QWidget& w, QPalette::ColorRole role, const QColor& color) {
  QPalette p = w.palette();
  p.setColor(role, color);
  w.setPalette(p);
}

QColor FontColorOf(const QWidget& w) {
  return ColorOf(w, fontRole(w));
}

void SetFontColor(QWidget& w, const QColor& color) {
  SetColorOf(w, fontRole(w), color);
}

}  // namespace wdg
