/*
 * Finds the column in two passes over a sorted copy of the names: a scan forward from the
 * selection, then a binary search that wraps round to the first match.
 */
#include "QuickJump.h"

#include <algorithm>

namespace dbscope {

QString QuickJumpTarget(const QStringList& columns, const QString& selected, const QString& typed) {
  if (typed.isEmpty()) return {};
  QStringList names = columns;
  std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  const auto begins = [&](const QString& name) {
    return name.startsWith(typed, Qt::CaseInsensitive);
  };
  const int place = names.indexOf(selected);  // -1: none
  for (int i = place + 1; i < names.size(); ++i)
    if (begins(names[i])) return names[i];
  // With AMT, CUSNO and CUSTNAME, "cus" typed on CUSTNAME finds nothing further on and lands here
  // on CUSNO.
  const auto at = std::lower_bound(
      names.begin(), names.end(), typed,
      [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  if (at != names.end() && begins(*at)) return *at;
  return {};
}

}  // namespace dbscope
