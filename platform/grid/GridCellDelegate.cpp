#include "grid/GridCellDelegate.h"

#include "grid/DataSetModel.h"

namespace grid {

GridCellDelegate::GridCellDelegate(DataSetModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (!DrawCell || !index.isValid()) return;
  const ds::Bookmark bookmark = model_.RowBookmark(index.row());
  const GridCell cell{index.row(), index.column(), bookmark,
                      model_.Columns()[static_cast<std::size_t>(index.column())]};
  CellStyle style;
  DrawCell(cell, style);
  if (style.StrikeOut) option->font.setStrikeOut(true);
  if (style.TextColor.isValid()) {
    option->palette.setColor(QPalette::Text, style.TextColor);
    option->palette.setColor(QPalette::HighlightedText, style.TextColor);
  }
}

}  // namespace grid
