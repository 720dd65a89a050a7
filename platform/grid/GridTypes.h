#pragma once
// The small types of the data grid: its columns, a row as the grid keeps
// it, and the hooks through which a window decides how a cell or a title
// is drawn and how far rows of its dataset are reached.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "dataset/DataSetTypes.h"

namespace ds {
class DataSet;
}

namespace grid {

struct GridColumn {
  QString FieldName;
  QString Title;
  int Width = 64;
  bool ReadOnly = false;
};

// How a column's cells look and are edited beyond the plain line edit.
struct ColumnStyle {
  QColor Color;             // the cells' background; invalid: the grid's
  QStringList PickList;     // edited by choosing one of these (or typing)
  bool EditButton = false;  // the editor has a "..." button (DataGrid::EditButtonClick)
};

// A row read from the dataset: its bookmark and either the record's bytes,
// whose texts the dataset makes when a cell is shown, or the text of each
// column (a row read by walking the dataset).
struct GridRow {
  ds::Bookmark bookmark;
  std::string record;
  std::vector<QString> texts;
};

// The cell being drawn. The bookmark is empty for a row not yet posted.
struct GridCell {
  int Row = 0;
  int Column = 0;
  const ds::Bookmark& Bookmark;
  const GridColumn& Col;
};

// How a cell is drawn; a hook changes what it needs, the rest stays normal.
struct CellStyle {
  bool StrikeOut = false;
  QColor TextColor;  // invalid: the palette's
};

// How the records of a dataset are reached by their place in its order
// when the dataset cannot tell by record numbers (a table on a tag): the
// share of the order before the current record (0 to 1), and a move to
// the record at a share (false when the dataset cannot go there).
// Both are estimates; the grid counts rows exactly from what it walks.
struct RowPositioner {
  std::function<double(ds::DataSet&)> Position;
  std::function<bool(ds::DataSet&, double)> SetPosition;
};

using DrawCellHook = std::function<void(const GridCell&, CellStyle&)>;
// The background of a column's title; an invalid colour keeps the normal one.
using TitleColorHook = std::function<QColor(int column, const GridColumn&)>;

}  // namespace grid
