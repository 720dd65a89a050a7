#pragma once
// What the grid tests share: the offscreen application, a table component
// that counts its record reads, a table's place in its tag for far rows,
// and a short wait for the model's queued follow-ups.
#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <cstring>

#include "OffscreenApp.h"
#include "TableTestSupport.h"
#include "compat/Data4.h"
#include "data/TCB4Table.h"
#include "grid/DataGrid.h"

namespace gridtest {

// A fixture's first base: the application exists before its widgets.
struct WithApp {
  WithApp() { fwtest::offscreenApp(); }
};

// Every record the dataset layer reads goes through GetRecord.
class CountingTable : public data::TCB4Table {
 public:
  int reads = 0;

 protected:
  ds::GetResult GetRecord(ds::RecordBuffer& buffer, ds::GetMode mode, bool doCheck) override {
    ++reads;
    return TCB4Table::GetRecord(buffer, mode, doCheck);
  }
};

// Lets the model's queued follow-ups (current row, row count) run.
inline void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

inline QString cell(const grid::DataGrid& g, int row, int column) {
  return g.Model().data(g.Model().index(row, column)).toString();
}

// The texts of a column, row by row (for small tables).
inline QStringList columnTexts(const grid::DataGrid& g, int column) {
  QStringList out;
  for (int r = 0; r < g.Model().rowCount(); ++r) out << cell(g, r, column).trimmed();
  return out;
}

// Pixels of a clearly red colour inside a rectangle of the image (the
// style shades a red title lighter).
inline int redPixels(const QImage& image, const QRect& rect) {
  int n = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 180 && c.green() < c.red() - 100 && c.blue() < c.red() - 100) ++n;
    }
  return n;
}

}  // namespace gridtest
