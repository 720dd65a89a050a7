#pragma once
// Rows of field name and value, as the key-value editors show them and as
// the window remembers them ("NAME=VALUE" lines).
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace dbscope {

using ValueRow = std::pair<QString, QString>;
using ValueRows = std::vector<ValueRow>;

// One row per field, with the remembered value of that field ("" when none).
ValueRows RowsFor(const QStringList& fields, const QStringList& remembered);
// The rows whose value is not empty, in their order.
ValueRows FilledRows(const ValueRows& rows);
// "NAME=VALUE" lines of the rows.
QStringList RememberedLines(const ValueRows& rows);

}  // namespace dbscope
