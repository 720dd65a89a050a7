#pragma once
// Another table file read into the open table: every record in file order,
// deleted ones included (they come in marked deleted), appended, or keyed on
// the chosen index, the record of the same key updated and the others
// appended. The fields the two tables share by name are copied (see
// HeldValue). The source opens read-only without its indexes; the open
// table's own file is refused. The whole run holds the table's file lock
// (see ImportLock). Failures raise with the user's message; what was posted
// before stays and is counted.
#include <QString>

#include "ImportRun.h"
#include "ScopeTable.h"

namespace dbscope {

class TableImport {
 public:
  explicit TableImport(ScopeTable& scope) : scope_(scope) {}

  void Import(const QString& path, bool keyed, TextImportCount& count);

 private:
  ScopeTable& scope_;
};

}  // namespace dbscope
