/*
 * Paints a push button from its own three colours, in layers: default frame, bevel, face, caption,
 * focus frame. The setters and the mouse and change events just record state and call update();
 * paintEvent reads that state when Qt next repaints.
 */
#include "framework/TColorButton.h"

#include <qdrawutil.h>
#include <QEnterEvent>
#include <QPainter>

namespace framework {

TColorButton::TColorButton(QWidget* parent) : TColorButton(QString(), parent) {}

// The hover colour starts equal to the background, so hovering shows no change until one of them
// is set.
TColorButton::TColorButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent),
      backColor_(palette().color(QPalette::Button)),
      foreColor_(palette().color(QPalette::ButtonText)),
      hoverColor_(palette().color(QPalette::Button)) {}

void TColorButton::setColor(QColor& slot, const QColor& color) {
  if (slot == color) return;
  slot = color;
  update();
}

void TColorButton::SetBackColor(const QColor& color) {
  setColor(backColor_, color);
}
void TColorButton::SetForeColor(const QColor& color) {
  setColor(foreColor_, color);
}
void TColorButton::SetHoverColor(const QColor& color) {
  setColor(hoverColor_, color);
}

void TColorButton::enterEvent(QEnterEvent* event) {
  hovering_ = true;
  update();
  QPushButton::enterEvent(event);
}

void TColorButton::leaveEvent(QEvent* event) {
  hovering_ = false;
  update();
  QPushButton::leaveEvent(event);
}

void TColorButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
}

void TColorButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QPalette& pal = palette();
  const QRect item = rect();
  QRect r = item;

  if (IsDefault()) {
    p.setPen(pal.color(QPalette::Shadow));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges just outside the given size, hence the -1.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  if (isDown()) {
    const QBrush face = pal.brush(QPalette::Button);
    qDrawPlainRect(&p, r, pal.color(QPalette::Dark), 1, &face);
    r.adjust(1, 1, -1, -1);
    // The pressed face shifts down and right, and the caption with it, as both use r. For a 100 by
    // 30 default button r ends at (3,3) sized 96 by 26, against 94 by 24 at the same corner when
    // it is up.
    r.translate(1, 1);
  } else {
    qDrawWinButton(&p, r, pal, false, nullptr);
    r.adjust(2, 2, -2, -2);
  }
  p.fillRect(r, hovering_ ? hoverColor_ : backColor_);

  p.setFont(font());
  const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
  if (isEnabled()) {
    p.setPen(foreColor_);
    p.drawText(r, flags | Qt::TextSingleLine, text());
  } else {
    // Embossed: a light copy one pixel down and right under the shadow one.
    p.setPen(pal.color(QPalette::Light));
    p.drawText(r.translated(1, 1), flags, text());
    p.setPen(pal.color(QPalette::Dark));
    p.drawText(r, flags, text());
  }

  if (IsDefault() && hasFocus()) {
    // A dotted frame that inverts what lies under it, so it shows on any
    // background colour.
    QPen dots(Qt::white, 1);
    dots.setDashPattern({1.0, 1.0});
    p.setPen(dots);
    p.setBrush(Qt::NoBrush);
    // White XORed with a colour gives its inverse, so the white pen is what makes the dots
    // contrast.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.drawRect(item.adjusted(4, 4, -5, -5));
  }
}

}  // namespace framework
