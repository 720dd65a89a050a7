#pragma once
// What the text and table imports share: the key fields of the chosen index
// for a keyed import, the refusal of the open table's own files, and the run
// itself: controls off and the file lock held (see ImportLock) from the
// first record to the last; each record found by its key and edited, or
// appended, filled, posted, and deleted when its source was; edit state left
// and controls back on also when a step fails.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "ImportLock.h"
#include "ScopeTable.h"

namespace dbscope {

struct TextImportCount {
  int added = 0;
  int updated = 0;
};

class ImportRun {
 public:
  // Raises "索引檔尚未選取！" for a keyed run without a chosen index.
  ImportRun(ScopeTable& scope, bool keyed);
  ~ImportRun();
  ImportRun(const ImportRun&) = delete;
  ImportRun& operator=(const ImportRun&) = delete;

  // The key fields of the chosen index (empty unless keyed).
  const QStringList& Keys() const { return keys_; }
  // Raises when path is the open table's .DBF, .CDX or .FPT.
  void RefuseOwnFiles(const QString& path) const;

  // Takes the lock; raises, having changed nothing, when it is refused.
  void Begin();
  // One record: the key's texts by key number (keyed runs), then the fields.
  void Record(const std::function<QString(int key)>& keyText, const std::function<void()>& fill,
              bool deleted, TextImportCount& count);
  // Lets the lock go: the run reaches the indexes.
  void End();

 private:
  ScopeTable& scope_;
  bool keyed_;
  QStringList keys_;
  std::unique_ptr<ImportLock> lock_;
  bool begun_ = false;
};

}  // namespace dbscope
