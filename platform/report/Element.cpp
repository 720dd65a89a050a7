/*
 * Fills in an Element for each usual kind and leaves the rest at the struct's defaults. The
 * builders only return values, which the caller may still change before adding them to a band.
 */
#include "report/Element.h"

#include <utility>

namespace rpt {

Element Label(const QString& name, QRectF box, const QString& text, FontSpec font, Align align) {
  Element e;
  e.name = name;
  e.box = box;
  e.text = text;
  e.font = std::move(font);
  e.align = align;
  return e;
}

Element Field(const QString& name, QRectF box, std::function<QString()> field, FontSpec font,
              Align align) {
  Element e = Label(name, box, QString(), std::move(font), align);
  e.field = std::move(field);
  return e;
}

namespace {

Element Shape(const QString& name, QRectF box, ShapeKind shape, double penMm) {
  Element e;
  e.name = name;
  e.kind = ElementKind::Shape;
  e.shape = shape;
  e.box = box;
  e.penMm = penMm;
  return e;
}

}  // namespace

Element HorizontalLine(const QString& name, double left, double top, double length,
                       double thicknessMm) {
  return Shape(name, QRectF(left, top, length, thicknessMm), ShapeKind::Line, thicknessMm);
}

Element VerticalLine(const QString& name, double left, double top, double length,
                     double thicknessMm) {
  return Shape(name, QRectF(left, top, thicknessMm, length), ShapeKind::Line, thicknessMm);
}

Element Frame(const QString& name, QRectF box, double penMm) {
  return Shape(name, box, ShapeKind::Frame, penMm);
}

Element Picture(const QString& name, QRectF box) {
  // No drawing is set here, so the area stays blank until the caller assigns picture.
  Element e;
  e.name = name;
  e.kind = ElementKind::Picture;
  e.box = box;
  return e;
}

}  // namespace rpt
