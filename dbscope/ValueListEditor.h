#pragma once
// A two-column editor of field names and values: the names fixed, the
// values typed.
#include <QTableWidget>

#include "ValueRows.h"

namespace dbscope {

class ValueListEditor : public QTableWidget {
  Q_OBJECT
 public:
  explicit ValueListEditor(QWidget* parent = nullptr);
  void SetRows(const ValueRows& rows);
  // The rows as typed (an open cell editor's text included).
  ValueRows Rows();
  void SetValue(int row, const QString& value);
  // Hands an open cell editor's text to its cell.
  void CommitEdit();
};

}  // namespace dbscope
