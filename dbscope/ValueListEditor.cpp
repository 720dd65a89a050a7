/*
 * Shows name and value pairs as a table in which only the second column can be edited. SetRows
 * builds the cells, and Rows reads them back. Rows calls CommitEdit first, because Qt keeps typed
 * text in the cell's editor widget until it is committed.
 */
#include "ValueListEditor.h"

#include <QHeaderView>

namespace dbscope {

ValueListEditor::ValueListEditor(QWidget* parent) : QTableWidget(0, 2, parent) {
  setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
  verticalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  setColumnWidth(0, 150);
  setEditTriggers(QAbstractItemView::AllEditTriggers);
}

void ValueListEditor::SetRows(const ValueRows& rows) {
  setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < rowCount(); ++i) {
    auto* key = new QTableWidgetItem(rows[static_cast<std::size_t>(i)].first);
    // Without the editable flag the name stays fixed, although the table's edit triggers cover
    // every cell.
    key->setFlags(Qt::ItemIsEnabled);
    setItem(i, 0, key);
    setItem(i, 1, new QTableWidgetItem(rows[static_cast<std::size_t>(i)].second));
  }
  if (rowCount() > 0) setCurrentCell(0, 1);
}

void ValueListEditor::CommitEdit() {
  if (state() == QAbstractItemView::EditingState) {
    // Qt makes cell editors direct children of the viewport; the visible one is taken as the open
    // editor.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (editor->isVisible()) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
        break;
      }
  }
}

ValueRows ValueListEditor::Rows() {
  CommitEdit();
  ValueRows rows;
  for (int i = 0; i < rowCount(); ++i)
    rows.emplace_back(item(i, 0)->text(), item(i, 1) ? item(i, 1)->text() : QString());
  return rows;
}

void ValueListEditor::SetValue(int row, const QString& value) {
  if (row >= 0 && row < rowCount()) item(row, 1)->setText(value);
}

}  // namespace dbscope
