#pragma once
// Draws the grid's cells as the window's hook decides (struck out, another
// colour) and edits them in place with a line edit.
#include <QStyledItemDelegate>

#include "grid/GridTypes.h"

namespace grid {

class DataSetModel;

class GridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  GridCellDelegate(DataSetModel& model, QObject* parent);

  DrawCellHook DrawCell;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  DataSetModel& model_;
};

}  // namespace grid
