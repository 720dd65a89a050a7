/*
 * Draws the icon afresh for each size from 16 to 128 pixels instead of scaling one picture.
 */
#include "app/ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace office {

namespace {

// A temple's seal: 寺 in gold on vermilion.
QPixmap seal(int size) {
  QPixmap picture(size, size);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The half-pixel inset keeps a one-pixel outline, which is centred on the edge, wholly inside
  // the picture.
  const QRectF face(0.5, 0.5, size - 1.0, size - 1.0);
  p.setPen(QPen(QColor(120, 10, 10), std::max(1.0, size / 24.0)));
  p.setBrush(QColor(190, 30, 30));
  p.drawRoundedRect(face, size / 6.0, size / 6.0);
  QFont font(QStringLiteral("標楷體"));
  // Integer arithmetic: 12 pixels at size 16, 96 at 128.
  font.setPixelSize(size * 3 / 4);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(250, 215, 90));
  p.drawText(face, Qt::AlignCenter, QStringLiteral("寺"));
  return picture;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(seal(size));
  return icon;
}

}  // namespace office
