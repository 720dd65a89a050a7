#pragma once

#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace rpt {

enum class Align { Left, Center, Right };

// A font as the layouts name it: the Windows face ("@標楷體" is the
// vertical form of 標楷體), the size in points, bold. An empty name or a
// size of 0 take the report's font.
struct FontSpec {
  QString name;
  double pointSize = 0;
  bool bold = false;
};

enum class ElementKind { Text, Shape, Picture };

// A line is a filled bar (its box is its length and thickness); a frame is
// the outline of its box.
enum class ShapeKind { Line, Frame };

// Draws a picture into its box, given in device pixels with the painter
// untransformed, so that the drawing can keep to whole pixels.
using PictureDraw = std::function<void(QPainter& painter, const QRectF& deviceBox)>;

inline constexpr double kDefaultPenMm = 0.2;

// One print element of a band. Hooks change these properties and the
// changes stay, as the layouts expect: a hook that sets a size sets it for
// every later print until it sets another.
struct Element {
  QString name;
  ElementKind kind = ElementKind::Text;
  QRectF box;  // millimetres from the band's top left corner
  bool enabled = true;

  // Text: a label's fixed text, or a field read when its band prints.
  QString text;
  std::function<QString()> field;
  // May change the text about to print (an empty text prints nothing).
  std::function<void(Element& self, QString& value)> onPrint;
  FontSpec font;
  Align align = Align::Left;
  // The box takes the text's width; the alignment says which edge stays.
  bool autoSize = false;
  // The alignment places the box within the band instead of the box's own
  // left edge (centred titles).
  bool alignToBand = false;

  ShapeKind shape = ShapeKind::Line;
  double penMm = kDefaultPenMm;

  // Empty: the picture area stays blank.
  PictureDraw picture;
};

// Builders for the usual elements, positions and sizes in millimetres.
Element Label(const QString& name, QRectF box, const QString& text, FontSpec font = {},
              Align align = Align::Left);
Element Field(const QString& name, QRectF box, std::function<QString()> field, FontSpec font = {},
              Align align = Align::Left);
Element HorizontalLine(const QString& name, double left, double top, double length,
                       double thicknessMm = kDefaultPenMm);
Element VerticalLine(const QString& name, double left, double top, double length,
                     double thicknessMm = kDefaultPenMm);
Element Frame(const QString& name, QRectF box, double penMm = kDefaultPenMm);
Element Picture(const QString& name, QRectF box);

}  // namespace rpt
