#pragma once
// Work on the open table's files rather than on its values: rebuilding the
// indexes, emptying the table whole or between two record numbers, packing,
// creating an index file, closing the indexes and locking the whole file.
//
// Reindex, zaps, pack and index creation close the table, work through an
// engine instance of their own (with the attached index files open too, so
// they follow a pack or zap) and open the table again with the same index
// files, also when they fail (the failure is then raised). Pack opens the table exclusively and is
// refused while anyone else has it open: it renumbers the records under their feet. "Closing" the
// indexes only shows natural order without them: the engine keeps them open, so edits made
// meanwhile still reach every tag.
#include <QString>
#include <functional>
#include <vector>

#include "ScopeTable.h"

namespace dbscope {

class TableMaintenance {
 public:
  explicit TableMaintenance(ScopeTable& scope) : scope_(scope) {}

  // Rebuilds the index files shown: the production index (every tag) when
  // its tags are shown, and every attached file.
  void Reindex();
  void Zap();
  // Removes the records first to last (physical numbers, 1 or more).
  void ZapRange(long first, long last);
  void Pack();

  struct NewIndex {
    QString name;  // file name without folder or extension; also the tag's
    QString expression, filter;
    bool unique = false, descending = false;
  };
  // folder/NAME.IDX for a plain name (upper-cased); any other name (a path,
  // a drive, an extension, nothing) is refused.
  static QString IndexFilePath(const QString& folder, const QString& name);
  // Creates name.IDX in the table's folder (replacing one that is there)
  // with one tag built from every record, and attaches it.
  void CreateIndexFile(const NewIndex& index);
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
  // Closes the table, runs work on the file's path with its attached index
  // files open too (given to work) and opens it again with `after`'s index
  // files (the same ones when null).
  using Work = std::function<void(struct DATA4St*, const std::vector<struct INDEX4St*>&)>;
  void aside(int accessMode, const Work& work, const ScopeTable::IndexFiles* after = nullptr);
  ScopeTable& scope_;
  bool fileLocked_ = false;
  bool indexesClosed_ = false;
  QString lockHolder_;
};

}  // namespace dbscope
