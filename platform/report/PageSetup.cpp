/*
 * Derives the measures of a page, in millimetres, from paper, orientation, margins and columns,
 * and builds the layout given to the output device. Each measure rests on the one before: oriented
 * page size, body width, column width, column left edge. Check has to pass before a report is laid
 * out with them.
 */
#include "report/PageSetup.h"

#include <QMarginsF>

#include "report/ReportError.h"

namespace rpt {

Paper Paper::Standard(QPageSize::PageSizeId id) {
  return Paper{id, QPageSize(id).size(QPageSize::Millimeter)};
}

Paper Paper::Custom(double widthMm, double lengthMm) {
  return Paper{QPageSize::Custom, QSizeF(widthMm, lengthMm)};
}

QSizeF PageSetup::PageSizeMm() const {
  return orientation == Orientation::Portrait ? paper.sizeMm : paper.sizeMm.transposed();
}

double PageSetup::BodyWidthMm() const {
  return PageSizeMm().width() - margins.left - margins.right;
}

// A body of 190 with 3 columns 5 apart gives (190 - 10) / 3 = 60.
double PageSetup::ColumnWidthMm() const {
  return (BodyWidthMm() - (columns - 1) * columnSpaceMm) / columns;
}

double PageSetup::ColumnLeftMm(int column) const {
  return margins.left + column * (ColumnWidthMm() + columnSpaceMm);
}

void PageSetup::Check() const {
  QSizeF size = PageSizeMm();
  if (!(size.width() > 0 && size.height() > 0)) throw ReportError("紙張大小不正確");
  if (margins.left < 0 || margins.top < 0 || margins.right < 0 || margins.bottom < 0 ||
      margins.top + margins.bottom >= size.height())
    throw ReportError("邊界設定不正確");
  // The column count is tested first because ColumnWidthMm divides by it; side margins wider than
  // the page show up here as a column width of zero or less.
  if (columns < 1 || columnSpaceMm < 0 || !(ColumnWidthMm() > 0))
    throw ReportError("欄數或欄距設定不正確");
}

QPageLayout FullPageLayout(const PageSetup& setup) {
  // ExactMatch keeps Qt from replacing a custom size with a standard one close to it.
  QPageSize size =
      setup.paper.id == QPageSize::Custom
          ? QPageSize(setup.paper.sizeMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch)
          : QPageSize(setup.paper.id);
  return QPageLayout(
      size,
      setup.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace rpt
