#pragma once
// Names of fields, tags and files are matched without regard to case.
#include <QStringView>

namespace ds {

// As a.compare(b, Qt::CaseInsensitive) == 0, which folds one unit at a time:
// texts of other lengths never match, and are told apart at once.
inline bool sameName(QStringView a, QStringView b) {
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace ds
