#pragma once
// The key range of the tool: the open table restricted to the records whose
// key on the chosen index lies between start and end values typed per key
// field (one-sided when no end is typed), and the count of a marked record
// range.
#include <QString>
#include <QStringList>

#include "ScopeLog.h"
#include "ScopeTable.h"
#include "ValueRows.h"

namespace dbscope {

class KeyRange {
 public:
  KeyRange(ScopeTable& scope, ScopeLog& log) : scope_(scope), log_(log) {}

  QStringList StartValues, EndValues;  // "NAME=VALUE", as last applied

  // The fields offered: those of the chosen index definition, else every field.
  QStringList Fields() const;
  enum class Result { Nothing, TooManyValues, Applied };
  // Drops the marks, then applies the filled start rows with the filled end
  // rows paired in order ("最多只容許6個鍵值。" is the caller's message box).
  Result Apply(const ValueRows& startRows, const ValueRows& endRows);
  void Cancel();

  // Counts the marked range into the log, with the sum of a numeric field.
  void CountMarked(const QString& selectedField);

 private:
  ScopeTable& scope_;
  ScopeLog& log_;
};

}  // namespace dbscope
