#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

namespace rpt {

enum class Orientation { Portrait, Landscape };

// Multi-column bands fill a column to its foot before the next one, or a
// row of columns before the next row.
enum class ColumnOrder { DownThenAcross, AcrossThenDown };

struct Margins {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

// Paper as the printer knows it: a standard size, or a custom one given in
// millimetres as the stock is fed (width across the feed, then length).
struct Paper {
  QPageSize::PageSizeId id = QPageSize::A4;
  QSizeF sizeMm{210, 297};

  static Paper Standard(QPageSize::PageSizeId id);
  static Paper Custom(double widthMm, double lengthMm);
};

struct PageSetup {
  Paper paper;
  Orientation orientation = Orientation::Portrait;
  Margins margins;
  int columns = 1;
  double columnSpaceMm = 0;
  ColumnOrder columnOrder = ColumnOrder::DownThenAcross;

  // The sheet as the report lays it out, after the orientation.
  QSizeF PageSizeMm() const;
  double BodyWidthMm() const;
  double ColumnWidthMm() const;
  double ColumnLeftMm(int column) const;

  // Throws ReportError for measures no page can have.
  void Check() const;
};

// The layout a printer or PDF writer gets: the whole sheet, no margins of
// its own, so that the display list's origin is the paper's corner.
QPageLayout FullPageLayout(const PageSetup& setup);

}  // namespace rpt
