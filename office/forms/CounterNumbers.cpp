/*
 * Builds fixed-width numbers, zero-padded on the left, from a counter or from the largest number
 * in use.
 */
#include "forms/CounterNumbers.h"

#include "dataset/DatabaseError.h"

namespace forms {

QString NextCounterNumber(const QString& prefix, int digits, const std::function<int()>& next,
                          const std::function<bool(const QString&)>& taken, const char* full) {
  // Four digits give a limit of 10000: 9999 still passes, 10000 raises.
  int largest = 1;
  for (int i = 0; i < digits; ++i) largest *= 10;
  for (;;) {
    // Each taken number costs one draw, so a rising counter ends the loop at a free number or at
    // the limit.
    const int n = next();
    if (n < 1 || n >= largest) ds::databaseError(full);
    const QString number = prefix + QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
    if (!taken(number)) return number;
  }
}

QString NextRegistrationNumber(const QString& rocDay, const std::function<int()>& next,
                               const std::function<bool(const QString&)>& taken) {
  if (rocDay.size() != 7) ds::databaseError("日期有誤!");
  return NextCounterNumber(rocDay, 4, next, taken, "本日報名單號已滿(9999)，無法再新增報名！");
}

QString NextRowNumber(const ds::FieldValue& largest, int digits) {
  // A largest number of 07 gives 08.
  const int top = static_cast<int>(ds::Field::NumberOf(largest));
  return QStringLiteral("%1").arg(top + 1, digits, 10, QLatin1Char('0'));
}

}  // namespace forms
