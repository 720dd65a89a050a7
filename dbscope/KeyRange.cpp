/*
 * Restricts the open table to a key range and totals the records between the marks. Apply turns
 * the typed rows into two value lists for the table's SetRange, and both it and Cancel drop the
 * marks first. CountMarked leaves the range alone, walks the marked records and writes one line to
 * the log.
 */
#include "KeyRange.h"

#include <QLocale>
#include <cmath>

#include "dataset/ScopeExit.h"

namespace dbscope {

QStringList KeyRange::Fields() const {
  if (scope_.SelectedEntry() >= 0) return scope_.KeyColumns();
  return scope_.FieldNames();
}

KeyRange::Result KeyRange::Apply(const ValueRows& startRows, const ValueRows& endRows) {
  if (!scope_.IsOpen()) throw std::runtime_error(QString::fromUtf8("資料表尚未啟").toStdString());
  scope_.DropMarks();
  const ValueRows starts = FilledRows(startRows);
  if (starts.empty()) return Result::Nothing;
  const ValueRows ends = FilledRows(endRows);
  // Stored before the checks below, so a refused entry is remembered too; with no start value the
  // earlier lines stay.
  StartValues = RememberedLines(starts);
  EndValues = RememberedLines(ends);
  if (starts.size() > 6) return Result::TooManyValues;
  // An end value without its start cannot pair with a key field.
  if (ends.size() > starts.size())
    throw std::runtime_error(QString::fromUtf8("終止值多於起始值。").toStdString());
  QVariantList from, to;
  for (const ValueRow& row : starts) from << row.second;
  for (const ValueRow& row : ends) to << row.second;
  scope_.Table.SetRange(from, to);
  return Result::Applied;
}

void KeyRange::Cancel() {
  scope_.DropMarks();
  scope_.Table.CancelRange();
}

namespace {

// "##,###,##0;-#,###,##0"
QString grouped(double value) {
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  const long long whole = std::llround(value);
  return QLocale::c().toString(whole);
}

}  // namespace

void KeyRange::CountMarked(const QString& selectedField) {
  data::TCB4Table& t = scope_.Table;
  ds::Field* field = selectedField.isEmpty() ? nullptr : t.FindField(selectedField);
  // Numeric has to be false for a null field, because the walk reads the field whenever sum is
  // true.
  const bool sum = ScopeTable::Numeric(field);
  t.DisableControls();
  ds::ScopeExit restore([&] { t.EnableControls(); });
  long long count = 0;
  double total = 0;
  scope_.WalkMarked([&] {
    ++count;
    if (sum) total += field->AsFloat();
  });
  QString text = QString::fromUtf8("筆數：") + QString::number(count);
  if (sum) text += QString::fromUtf8("  合計：") + grouped(total);
  log_.Add(text, ScopeLog::Navy);
}

}  // namespace dbscope
