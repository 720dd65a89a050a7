/*
 * Makes the in-place editors of the grid's cells and restyles cells before they are painted. The
 * column's style, asked of the model, decides between a combo box and the standard editor with or
 * without a button, whose click goes out as EditButtonClicked. The DrawCell hook sets the text
 * colour and strike-out.
 */
#include "grid/GridCellDelegate.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "grid/DataSetModel.h"

namespace grid {

namespace {

QIcon ellipsisIcon(const QWidget& editor) {
  const int side = 16;
  QPixmap picture(side, side);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(editor.palette().color(QPalette::Text));
  painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("..."));
  return QIcon(picture);
}

}  // namespace

GridCellDelegate::GridCellDelegate(DataSetModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model) {}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  const ColumnStyle& column = model_.StyleOf(index.column());
  // A pick list wins over EditButton: such a column gets no button. The box is editable, so text
  // outside the list can be entered too.
  if (!column.PickList.isEmpty()) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(column.PickList);
    box->setFrame(false);
    return box;
  }
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  auto* line = qobject_cast<QLineEdit*>(editor);
  // The standard editor need not be a line edit; others get no button.
  if (column.EditButton && line != nullptr) {
    QAction* button = line->addAction(ellipsisIcon(*line), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("EditButton"));
    button->setToolTip(QStringLiteral("..."));
    connect(button, &QAction::triggered, this, &GridCellDelegate::EditButtonClicked);
  }
  return editor;
}

void GridCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (!DrawCell || !index.isValid()) return;
  // Empty for a new or unreadable row, and the hook is called all the same.
  const ds::Bookmark bookmark = model_.RowBookmark(index.row());
  const GridCell cell{index.row(), index.column(), bookmark,
                      model_.Columns()[static_cast<std::size_t>(index.column())]};
  CellStyle style;
  DrawCell(cell, style);
  if (style.StrikeOut) option->font.setStrikeOut(true);
  if (style.TextColor.isValid()) {
    option->palette.setColor(QPalette::Text, style.TextColor);
    // Set as well so that a selected cell keeps the hook's colour.
    option->palette.setColor(QPalette::HighlightedText, style.TextColor);
  }
}

}  // namespace grid
