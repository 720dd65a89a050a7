/*
 * Drives an import through Begin, one Record call per source row, and End, with the destructor
 * restoring the table on success and failure alike. A keyed run takes its key fields from the
 * selected index in the constructor, so a missing selection raises before any lock is taken.
 */
#include "ImportRun.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace dbscope {

namespace {

[[noreturn]] void fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

bool sameFile(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  // A path that does not exist has an empty canonical path; without this test two missing files
  // would count as the same.
  return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

}  // namespace

ImportRun::ImportRun(ScopeTable& scope, bool keyed) : scope_(scope), keyed_(keyed) {
  if (!keyed) return;
  if (scope_.SelectedEntry() < 0) fail(QStringLiteral("索引檔尚未選取！"));
  keys_ = scope_.IndexEntries()[scope_.SelectedEntry()].split(QLatin1Char(';'));
}

ImportRun::~ImportRun() {
  if (!begun_) return;
  ds::DataSet& t = scope_.Table;
  try {
    if (t.State() != ds::DataSetState::Browse) t.Cancel();
  } catch (...) {  // the failure of the import is the one reported
  }
  // After End the pointer is already empty; after a failure this releases the lock, once the
  // unfinished edit is cancelled.
  lock_.reset();
  t.EnableControls();
}

void ImportRun::RefuseOwnFiles(const QString& path) const {
  const QDir folder(scope_.Folder());
  const QString base = QFileInfo(scope_.FileName()).completeBaseName();
  QStringList own{folder.filePath(scope_.FileName())};
  for (const char* ext : {".dbf", ".cdx", ".fpt", ".DBF", ".CDX", ".FPT"})
    own << folder.filePath(base + QLatin1String(ext));
  for (const QString& file : own)
    if (sameFile(path, file)) fail(QStringLiteral("不能匯入開啟中資料表自己的檔案！"));
}

void ImportRun::Begin() {
  lock_ = std::make_unique<ImportLock>(scope_);
  scope_.Table.DisableControls();
  // Set last: when the lock is refused, the destructor must not enable controls that were never
  // disabled.
  begun_ = true;
}

void ImportRun::Record(const std::function<QString(int key)>& keyText,
                       const std::function<void()>& fill, bool deleted, TextImportCount& count) {
  data::TCB4Table& t = scope_.Table;
  bool found = false;
  if (keyed_) {
    t.SetKey();
    for (int k = 0; k < keys_.size(); ++k) t.FieldByName(keys_[k]).SetAsString(keyText(k));
    found = t.GotoKey();
  }
  if (found)
    t.Edit();
  else
    t.Append();
  fill();
  t.Post();
  if (deleted) t.Delete();
  ++(found ? count.updated : count.added);
}

void ImportRun::End() {
  if (lock_) lock_->Release();
  lock_.reset();
}

}  // namespace dbscope
