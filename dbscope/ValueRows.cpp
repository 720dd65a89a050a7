/*
 * Pairs field names with their remembered values, drops the empty rows and writes rows back as
 * lines.
 */
#include "ValueRows.h"

namespace dbscope {

ValueRows RowsFor(const QStringList& fields, const QStringList& remembered) {
  ValueRows rows;
  for (const QString& field : fields) {
    QString value;
    for (const QString& line : remembered) {
      // Only the first '=' splits, so "A=b=c" gives the name "A" and the value "b=c"; a line
      // without one is passed over.
      const int eq = line.indexOf(QLatin1Char('='));
      if (eq >= 0 && line.left(eq).compare(field, Qt::CaseInsensitive) == 0) {
        value = line.mid(eq + 1);
        // The first matching line wins over later ones of the same name.
        break;
      }
    }
    rows.emplace_back(field, value);
  }
  return rows;
}

ValueRows FilledRows(const ValueRows& rows) {
  ValueRows filled;
  for (const ValueRow& row : rows)
    if (!row.second.isEmpty()) filled.push_back(row);
  return filled;
}

QStringList RememberedLines(const ValueRows& rows) {
  QStringList lines;
  for (const ValueRow& row : rows) lines << row.first + QLatin1Char('=') + row.second;
  return lines;
}

}  // namespace dbscope
