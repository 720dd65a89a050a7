#pragma once
// Work on the open table's files rather than on its values: rebuilding the
// indexes, emptying the table whole or between two record numbers, packing,
// closing the indexes and locking the whole file.
//
// Reindex, zaps and pack close the table, work through an engine instance
// of their own and open the table again, also when they fail (the failure
// is then raised). Pack opens the table exclusively and is refused while
// anyone else has it open: it renumbers the records under their feet.
// "Closing" the indexes only shows natural order without them: the engine
// keeps them open, so edits made meanwhile still reach every tag.
#include <QString>

#include "ScopeTable.h"

namespace dbscope {

class TableMaintenance {
 public:
  explicit TableMaintenance(ScopeTable& scope) : scope_(scope) {}

  void Reindex();
  void Zap();
  // Removes the records first to last (physical numbers, 1 or more).
  void ZapRange(long first, long last);
  void Pack();
  void CloseIndexes();
  bool IndexesClosed() const { return indexesClosed_; }

  // The whole-file lock of the table's own handle: the engine's result (0
  // when held; 50 when another user holds a lock, with LockHolder saying
  // who).
  int LockFile();
  void UnlockFile();
  bool FileLocked() const { return fileLocked_; }
  QString LockHolder() const { return lockHolder_; }
  // The table is closing: its locks and the closed indexes go with it.
  void TableClosing();

 private:
  // Closes the table, runs work on the file's path and opens it again.
  void aside(int accessMode, const std::function<void(struct DATA4St*)>& work);
  ScopeTable& scope_;
  bool fileLocked_ = false;
  bool indexesClosed_ = false;
  QString lockHolder_;
};

}  // namespace dbscope
