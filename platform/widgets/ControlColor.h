#pragma once
// Colours of controls as the record windows read and set them: the
// background of edits, the face of check boxes and the font of labels and
// buttons, kept in each widget's palette.
#include <QColor>
#include <QPalette>

class QWidget;

namespace wdg {

// The background of an edit that may be typed in, and the face of buttons.
QColor WindowColor();
QColor ButtonFaceColor();

QColor ColorOf(const QWidget& w, QPalette::ColorRole role);
void SetColorOf(QWidget& w, QPalette::ColorRole role, const QColor& color);

// The text colour of a label (window text) or a button (button text).
QColor FontColorOf(const QWidget& w);
void SetFontColor(QWidget& w, const QColor& color);

}  // namespace wdg
