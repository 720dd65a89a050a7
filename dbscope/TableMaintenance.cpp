/*
 * Runs file-level work on the open table by giving up the dataset's handle for a while. Reindex,
 * ZapRange, Pack and CreateIndexFile each pass a function to aside(), which closes the table,
 * opens the file through a separate engine instance, runs the function and reopens the table. The
 * work functions signal failure by raising, which aside() passes on after trying to reopen.
 * Closing the indexes and locking the file act on the table while it stays open, with flags that
 * record the state.
 */
#include "TableMaintenance.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

#include "compat/Code4.h"
#include "compat/Codes4.h"
#include "compat/Data4.h"
#include "compat/Error4.h"
#include "compat/Index4.h"
#include "dataset/ScopeExit.h"

namespace dbscope {

namespace {

constexpr int kDenyWrite = 1;  // others may read, not write
constexpr int kExclusive = 2;  // nobody else may have it open

[[noreturn]] void fail(const QString& message) {
  throw std::runtime_error(message.toStdString());
}

// The engine's text of an error code, after a message of ours.
QString withEngineText(CODE4* cb, const QString& message, int code) {
  const char* text = error4text(cb, code);
  return message + QStringLiteral(" (") + QString::fromUtf8(text ? text : "") +
         QStringLiteral(" %1)").arg(code);
}

}  // namespace

void TableMaintenance::aside(int accessMode, const Work& work,
                             const ScopeTable::IndexFiles* after) {
  if (!scope_.IsOpen()) fail(QStringLiteral("資料表尚未開啟！"));
  const QString path = QDir(scope_.Folder()).filePath(scope_.FileName());
  const ScopeTable::IndexFiles before = scope_.Indexes();
  scope_.Close();
  try {
    CODE4* cb = code4initP();
    // Leaves scope before either reopening, on an exception too, so the files of this instance are
    // released by then; an exclusive open would otherwise shut out the table's own handle.
    ds::ScopeExit free([&] { code4initUndo(cb); });
    // A refused connection shows when the table does not open on it.
    if (scope_.Client().On()) scope_.Client().Connect(cb);
    code4errOff(cb, 1);
    code4log(cb, 0);
    code4lockAttempts(cb, 3);
    // Set before d4open, since the access mode applies to files opened after it.
    code4accessMode(cb, accessMode);
    DATA4* d = d4open(cb, path.toLocal8Bit().constData());
    if (d == nullptr) {
      const int code = code4errorCode(cb, 0);
      if (accessMode == kExclusive)
        fail(QStringLiteral("其他使用者正開啟此資料表，無法獨佔使用，本作業未執行。"));
      fail(withEngineText(cb, QStringLiteral("資料表無法開啟。"), code));
    }
    std::vector<INDEX4*> attached;
    for (const QString& file : before.attached) {
      attached.push_back(i4open(d, file.toLocal8Bit().constData()));
      if (attached.back() == nullptr)
        fail(withEngineText(cb, QStringLiteral("索引檔無法開啟：") + file, code4errorCode(cb, 0)));
    }
    work(d, attached);
  } catch (...) {
    // The second attempt leaves out the index files, so the table can come back even when one of
    // them is what fails to open.
    try {
      scope_.Open(path, before);
    } catch (...) {
      try {
        scope_.Open(path);
      } catch (...) {  // the failure of the work is the one reported
      }
    }
    throw;
  }
  // Outside the try block: a failure of this reopening goes straight to the caller.
  scope_.Open(path, after != nullptr ? *after : before);
}

void TableMaintenance::Reindex() {
  const bool production = scope_.Indexes().production;
  aside(kDenyWrite, [production](DATA4* d, const std::vector<INDEX4*>& attached) {
    int rc = 0;
    if (production) {
      rc = d4reindex(d);  // every open file: the production index and the attached
    } else {
      // Without the production index only the attached files are rebuilt; after the first failure
      // the rest are skipped and its code is kept.
      for (INDEX4* index : attached)
        if (rc == 0) rc = i4reindex(index);
    }
    if (rc != 0) fail(withEngineText(d->codeBase, QStringLiteral("索引失敗！"), rc));
  });
  indexesClosed_ = false;
}

void TableMaintenance::Zap() {
  // A high upper bound stands in for the record count, so the whole table goes through the same
  // checks and lock as a range.
  ZapRange(1, 1000000000L);
}

void TableMaintenance::ZapRange(long first, long last) {
  // Both ends are included: 5 to 5 removes one record, while 0 to 5 and 5 to 4 are refused before
  // the table is closed.
  if (first < 1 || last < first) fail(QStringLiteral("記錄編號區間不正確。"));
  aside(kDenyWrite, [&](DATA4* d, const std::vector<INDEX4*>&) {
    int rc = d4lockAll(d);
    if (rc != 0)
      fail(withEngineText(d->codeBase, QStringLiteral("資料表無法鎖定，未清除資料。"), rc));
    rc = d4zap(d, first, last);
    // The memo file is compressed only after the zap succeeded, to give up the space of the
    // removed records' memos.
    if (rc == 0) rc = d4memoCompress(d);
    if (rc != 0) fail(withEngineText(d->codeBase, QStringLiteral("清除資料失敗！"), rc));
  });
  indexesClosed_ = false;
}

void TableMaintenance::Pack() {
  aside(kExclusive, [](DATA4* d, const std::vector<INDEX4*>&) {
    int rc = d4pack(d);
    if (rc == 0) rc = d4memoCompress(d);
    if (rc != 0) fail(withEngineText(d->codeBase, QStringLiteral("PACK失敗！"), rc));
  });
  indexesClosed_ = false;
}

QString TableMaintenance::IndexFilePath(const QString& folder, const QString& name) {
  const QString plain = name.trimmed().toUpper();
  // Only a plain name: the file goes beside the table and nowhere else.
  if (plain.isEmpty() || plain.contains(QLatin1Char('/')) || plain.contains(QLatin1Char('\\')) ||
      plain.contains(QLatin1Char('.')) || plain.contains(QLatin1Char(':')))
    fail(QStringLiteral("IDX檔名不正確：") + name);
  return QDir(folder).filePath(plain + QStringLiteral(".IDX"));
}

void TableMaintenance::CreateIndexFile(const NewIndex& index) {
  if (index.expression.trimmed().isEmpty()) fail(QStringLiteral("請輸入索引表示式。"));
  if (!scope_.IsOpen()) fail(QStringLiteral("資料表尚未開啟！"));
  const QString file = IndexFilePath(scope_.Folder(), index.name);
  const QString name = QFileInfo(file).completeBaseName();
  // Tags are chosen by name: refused before anything is written.
  const ds::IndexDefs& defs = scope_.Table.IndexDefs();
  // The same name in the very file being replaced is allowed; only a tag from another source
  // collides.
  for (int i = 0; i < defs.Count(); ++i)
    if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0 &&
        QFileInfo(defs[i].source).absoluteFilePath().compare(file, Qt::CaseInsensitive) != 0)
      fail(QStringLiteral("索引名稱重複：") + name);
  ScopeTable::IndexFiles after = scope_.Indexes();
  if (!after.attached.contains(file, Qt::CaseInsensitive)) after.attached << file;
  // aside() opens the index files it finds attached, so the one being replaced is detached first;
  // if the creation fails, the table comes back without it.
  ScopeTable::IndexFiles without = scope_.Indexes();
  without.attached.removeIf(
      [&](const QString& f) { return f.compare(file, Qt::CaseInsensitive) == 0; });
  // A file made again is not opened beside the table meanwhile.
  if (!(without == scope_.Indexes()))
    scope_.Open(QDir(scope_.Folder()).filePath(scope_.FileName()), without);
  // These buffers must outlive the work, because the tag entries hold bare pointers into them.
  const QByteArray tagName = name.toLocal8Bit(), expression = index.expression.toLocal8Bit(),
                   filter = index.filter.trimmed().toLocal8Bit();
  aside(
      kDenyWrite,
      [&](DATA4* d, const std::vector<INDEX4*>&) {
        // With safety off, i4create may overwrite a file that already exists.
        code4safety(d->codeBase, 0);
        // The second, zeroed entry marks the end of the list.
        TAG4INFO tags[2] = {};
        tags[0].name = const_cast<char*>(tagName.constData());
        tags[0].expression = expression.constData();
        tags[0].filter = filter.isEmpty() ? nullptr : filter.constData();
        // Repeated keys do not stop the build: the first record with a key enters the tag and
        // later ones are left out of it.
        tags[0].unique = index.unique ? r4uniqueContinue : 0;
        tags[0].descending = index.descending ? r4descending : 0;
        if (i4create(d, file.toLocal8Bit().constData(), tags) == nullptr)
          fail(withEngineText(d->codeBase, QStringLiteral("索引檔建立失敗！"),
                              code4errorCode(d->codeBase, 0)));
      },
      &after);
}

void TableMaintenance::CloseIndexes() {
  if (!scope_.IsOpen()) return;
  scope_.NaturalOrder();
  scope_.HideIndexLists();
  indexesClosed_ = true;
}

int TableMaintenance::LockFile() {
  if (!scope_.IsOpen()) fail(QStringLiteral("資料表尚未開啟！"));
  DATA4* d = scope_.Table.Handle();
  lockHolder_.clear();
  const int rc = d4lockAll(d);
  if (rc == 0) {
    fileLocked_ = true;
  } else {
    // The holder is read before the error code is cleared; clearing it keeps the failed lock from
    // blocking later engine calls.
    const char* who = code4lockUserId(d->codeBase);
    lockHolder_ = QString::fromUtf8(who ? who : "");
    code4errorCode(d->codeBase, 0);
  }
  return rc;
}

void TableMaintenance::UnlockFile() {
  // A refused unlock leaves the flag set; with no table open the flag is simply dropped.
  if (scope_.IsOpen() && d4unlock(scope_.Table.Handle()) != 0) return;
  fileLocked_ = false;
}

void TableMaintenance::TableClosing() {
  fileLocked_ = false;
  indexesClosed_ = false;
  lockHolder_.clear();
}

}  // namespace dbscope
