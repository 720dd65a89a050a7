/*
 * Draws the tool buttons' icons in code on a small transparent square, so no image files are
 * needed. ToolButtonPicture looks the action name up in a table of drawing functions, and paint
 * runs the one it finds on a fresh pixmap. The helpers ahead of the table draw the shapes that
 * pictures share. They leave their pen and brush set on the painter, so a drawing function that
 * strokes or fills a shape after a helper sets its own first.
 */
#include "framework/ToolButtonPictures.h"

#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace framework {

namespace {

constexpr int kSize = 16;
using Draw = std::function<void(QPainter&)>;

const QColor kInk{40, 40, 40};
const QColor kGreen{0, 140, 60};
const QColor kRed{200, 30, 30};
const QColor kBlue{30, 80, 180};
const QColor kPaper{250, 250, 240};

// left is the left edge whichever way the tip points: the shape is 6 wide, from y 3 to 13.
// Pointing right from 9, its tip is at (15, 8).
void triangle(QPainter& p, bool right, int left, const QColor& color) {
  QPolygon t;
  if (right)
    t << QPoint(left, 3) << QPoint(left + 6, 8) << QPoint(left, 13);
  else
    t << QPoint(left + 6, 3) << QPoint(left, 8) << QPoint(left + 6, 13);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(t);
}

void bar(QPainter& p, int left) {
  p.fillRect(left, 3, 2, 11, kInk);
}

// drawRect with a one-pixel pen reaches one pixel beyond the rectangle's own size: 14 wide from x
// 1 has its right edge at 15, the last column. The paper fill hides whatever was drawn beneath.
void sheet(QPainter& p, const QRect& r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(r);
}

void magnifier(QPainter& p, int x, int y, int radius) {
  p.setPen(QPen(kBlue, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPoint(x, y), radius, radius);
  p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
  // The ring's diagonal point lies about 0.7 of the radius from the centre. With centre 6 and
  // radius 4 that is near 8.8, so the handle from (9, 9) to (13, 13) starts on the ring.
  p.drawLine(x + radius - 1, y + radius - 1, x + radius + 3, y + radius + 3);
}

void plus(QPainter& p, const QPoint& centre, int arm, const QColor& color) {
  p.setPen(QPen(color, 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(centre.x() - arm, centre.y(), centre.x() + arm, centre.y());
  p.drawLine(centre.x(), centre.y() - arm, centre.x(), centre.y() + arm);
}

void listLines(QPainter& p, const QRect& r) {
  p.setPen(QPen(kInk, 1));
  // Lines stand three pixels apart and stop short of the bottom edge. A rectangle with top 5 and
  // height 10 has bottom 14, so lines fall at y 8 and 11; top 1 and height 13 give 4, 7 and 10.
  for (int y = r.top() + 3; y < r.bottom() - 1; y += 3)
    p.drawLine(r.left() + 2, y, r.right() - 2, y);
}

// Built at the first call and only read afterwards. The keys must match the action names exactly,
// or the caller's default picture is used.
const QMap<QString, Draw>& pictures() {
  static const QMap<QString, Draw> all{
      {QStringLiteral("A_EXIT"),
       [](QPainter& p) {
         p.fillRect(2, 1, 8, 14, QColor(150, 100, 50));
         p.fillRect(7, 8, 2, 2, QColor(240, 210, 90));
         triangle(p, true, 9, kRed);
       }},
      {QStringLiteral("A_ADD"),
       [](QPainter& p) {
         plus(p, {8, 8}, 6, kGreen);
       }},
      {QStringLiteral("A_INQ"), [](QPainter& p) { magnifier(p, 6, 6, 4); }},
      {QStringLiteral("A_MOD"),
       [](QPainter& p) {
         p.setPen(QPen(QColor(230, 170, 30), 4, Qt::SolidLine, Qt::FlatCap));
         p.drawLine(13, 2, 5, 10);
         p.setPen(QPen(kInk, 2));
         p.drawLine(4, 11, 2, 14);
       }},
      {QStringLiteral("A_DEL"),
       [](QPainter& p) {
         p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(3, 3, 13, 13);
         p.drawLine(13, 3, 3, 13);
       }},
      {QStringLiteral("A_CPY"),
       [](QPainter& p) {
         sheet(p, QRect(1, 1, 9, 10));
         // Drawn second, so it covers the lower right corner of the first sheet.
         sheet(p, QRect(6, 5, 9, 10));
       }},
      {QStringLiteral("A_CHG"),
       [](QPainter& p) {
         sheet(p, QRect(2, 1, 12, 14));
         p.setPen(QPen(kBlue, 2));
         p.drawLine(4, 6, 12, 6);
         p.drawLine(4, 10, 12, 10);
       }},
      {QStringLiteral("A_HED"),
       [](QPainter& p) {
         bar(p, 3);
         triangle(p, false, 6, kBlue);
       }},
      {QStringLiteral("A_TAL"),
       [](QPainter& p) {
         triangle(p, true, 4, kBlue);
         bar(p, 11);
       }},
      {QStringLiteral("A_UPK"), [](QPainter& p) { triangle(p, false, 5, kBlue); }},
      {QStringLiteral("A_DNK"), [](QPainter& p) { triangle(p, true, 5, kBlue); }},
      {QStringLiteral("A_PUK"),
       [](QPainter& p) {
         triangle(p, false, 2, kBlue);
         triangle(p, false, 8, kBlue);
       }},
      {QStringLiteral("A_PDN"),
       [](QPainter& p) {
         triangle(p, true, 2, kBlue);
         triangle(p, true, 8, kBlue);
       }},
      {QStringLiteral("A_REFRESH"),
       [](QPainter& p) {
         p.setPen(QPen(kGreen, 2));
         p.setBrush(Qt::NoBrush);
         // Angles count in sixteenths of a degree, counter-clockwise from three o'clock. The arc
         // starts at the top and runs 270 degrees round to the right, leaving the upper right
         // quarter open for the arrowhead.
         p.drawArc(QRect(2, 2, 12, 12), 90 * 16, 270 * 16);
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawPolygon(QPolygon{QPoint(8, 0), QPoint(12, 2), QPoint(8, 5)});
       }},
      {QStringLiteral("A_PRN"),
       [](QPainter& p) {
         // Order matters: the grey body covers the foot of this sheet, and the last sheet lies
         // over the body.
         sheet(p, QRect(4, 1, 8, 6));
         p.setPen(QPen(kInk, 1));
         p.setBrush(QColor(170, 170, 170));
         p.drawRect(1, 7, 14, 6);
         sheet(p, QRect(4, 11, 8, 4));
       }},
      {QStringLiteral("A_WRT"),
       [](QPainter& p) {
         p.fillRect(1, 1, 14, 14, kBlue);
         p.fillRect(4, 2, 8, 5, kPaper);
         p.fillRect(4, 10, 8, 5, QColor(200, 200, 200));
       }},
      {QStringLiteral("A_LST"),
       [](QPainter& p) {
         sheet(p, QRect(1, 1, 14, 14));
         p.fillRect(2, 2, 13, 3, kBlue);
         // The rectangle starts below the blue band, which ends at y 4, so no line crosses it.
         listLines(p, QRect(1, 5, 14, 10));
       }},
      {QStringLiteral("A_ELSINQ"),
       [](QPainter& p) {
         sheet(p, QRect(1, 1, 10, 13));
         listLines(p, QRect(1, 1, 10, 13));
         // The ring has no fill, so the sheet shows through it.
         magnifier(p, 10, 9, 3);
       }},
      {QStringLiteral("A_ADM"),
       [](QPainter& p) {
         sheet(p, QRect(1, 1, 10, 13));
         plus(p, {11, 11}, 4, kGreen);
       }},
      {QStringLiteral("A_BROWSE"),
       [](QPainter& p) {
         sheet(p, QRect(1, 2, 14, 12));
         p.setPen(QPen(kInk, 1));
         for (int y : {6, 10}) p.drawLine(1, y, 15, y);
         for (int x : {6, 10}) p.drawLine(x, 2, x, 14);
       }},
  };
  return all;
}

QPixmap paint(const Draw& draw) {
  QPixmap pixmap(kSize, kSize);
  // A new pixmap's content is undefined; it is cleared before the painter opens on it.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return pixmap;
}

}  // namespace

QIcon ToolButtonPicture(const QString& actionName) {
  // An unlisted name gets a plain sheet rather than an empty icon.
  const Draw draw =
      pictures().value(actionName, [](QPainter& p) { sheet(p, QRect(2, 2, 12, 12)); });
  QIcon icon(paint(draw));
  // The lookup button keeps a second picture for its disabled state.
  if (actionName == QLatin1String("A_LST"))
    icon.addPixmap(paint([](QPainter& p) {
                     p.setPen(QPen(QColor(150, 150, 150), 1));
                     p.setBrush(QColor(225, 225, 225));
                     p.drawRect(1, 1, 14, 14);
                     // listLines sets its own pen, so the lines stay dark within the grey frame.
                     listLines(p, QRect(1, 5, 14, 10));
                   }),
                   QIcon::Disabled);
  return icon;
}

}  // namespace framework
