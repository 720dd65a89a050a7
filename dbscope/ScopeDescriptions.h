#pragma once
// The table and field descriptions of DBSCOPE.INI in the table's folder: a
// section per table name (up to its first "."), "DESCRIPTION" for the table
// and one key per field for its title. The file is a Windows INI file in
// the tables' code page; names match without regard to case.
#include <QString>
#include <QStringList>

#include "xbase/CodePage.h"

namespace dbscope {

struct ScopeDescriptions {
  bool fileFound = false;
  QString description;  // "NONE" when the file has none for the table
  // "DESCRIPTION=..." then "FIELD=title" per field, when there is a description.
  QStringList lines;

  static ScopeDescriptions Read(const QString& folder, const QString& tableBase,
                                const QStringList& fields, xb::CodePageId codePage);
  // The title of a field ("" when none).
  QString TitleOf(const QString& field) const;
};

}  // namespace dbscope
