#pragma once
// Draws the grid's cells as the window's hook decides (struck out, another
// colour) and edits them in place: a line edit, a combo box for a column
// with a pick list, a line edit with a "..." button for a column that has one.
#include <QStyledItemDelegate>

#include "grid/GridTypes.h"

namespace grid {

class DataSetModel;

class GridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  GridCellDelegate(DataSetModel& model, QObject* parent);

  DrawCellHook DrawCell;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 signals:
  // The "..." button of the open editor was pressed.
  void EditButtonClicked();

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  DataSetModel& model_;
};

}  // namespace grid
