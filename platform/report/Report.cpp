/*
 * Adds bands to a layout, finds them by name and completes the fonts that elements leave open.
 */
#include "report/Report.h"

#include "report/ReportError.h"

namespace rpt {

Band& Report::AddBand(BandKind kind, double heightMm, const QString& bandName) {
  // Appending to a deque leaves references to its elements valid, so a layout may keep this band
  // while adding more.
  Band& band = bands.emplace_back();
  band.kind = kind;
  band.heightMm = heightMm;
  band.name = bandName;
  return band;
}

Band& Report::Find(const QString& bandName) {
  for (Band& b : bands)
    if (b.name == bandName) return b;
  throw ReportError(QStringLiteral("報表區段不存在：%1").arg(bandName).toStdString());
}

FontSpec Report::FontOf(const Element& element) const {
  FontSpec spec = element.font;
  // Name and size fall back separately: an element with 14 points and no name prints in the
  // report's face at 14.
  if (spec.name.isEmpty()) spec.name = font.name;
  if (spec.pointSize <= 0) spec.pointSize = font.pointSize;
  return spec;
}

}  // namespace rpt
