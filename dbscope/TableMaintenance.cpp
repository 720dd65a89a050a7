#include "TableMaintenance.h"

#include <QDir>
#include <stdexcept>

#include "compat/Code4.h"
#include "compat/Data4.h"
#include "compat/Error4.h"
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

void TableMaintenance::aside(int accessMode, const std::function<void(DATA4*)>& work) {
  if (!scope_.IsOpen()) fail(QStringLiteral("資料表尚未開啟！"));
  const QString path = QDir(scope_.Folder()).filePath(scope_.FileName());
  scope_.Close();
  try {
    CODE4* cb = code4initP();
    ds::ScopeExit free([&] { code4initUndo(cb); });
    // A refused connection shows when the table does not open on it.
    if (scope_.Client().On()) scope_.Client().Connect(cb);
    code4errOff(cb, 1);
    code4log(cb, 0);
    code4lockAttempts(cb, 3);
    code4accessMode(cb, accessMode);
    DATA4* d = d4open(cb, path.toLocal8Bit().constData());
    if (d == nullptr) {
      const int code = code4errorCode(cb, 0);
      if (accessMode == kExclusive)
        fail(QStringLiteral("其他使用者正開啟此資料表，無法獨佔使用，本作業未執行。"));
      fail(withEngineText(cb, QStringLiteral("資料表無法開啟。"), code));
    }
    work(d);
  } catch (...) {
    try {
      scope_.Open(path);
    } catch (...) {  // the failure of the work is the one reported
    }
    throw;
  }
  scope_.Open(path);
}

void TableMaintenance::Reindex() {
  aside(kDenyWrite, [](DATA4* d) {
    const int rc = d4reindex(d);
    if (rc != 0) fail(withEngineText(d->codeBase, QStringLiteral("索引失敗！"), rc));
  });
  indexesClosed_ = false;
}

void TableMaintenance::Zap() {
  ZapRange(1, 1000000000L);
}

void TableMaintenance::ZapRange(long first, long last) {
  if (first < 1 || last < first) fail(QStringLiteral("記錄編號區間不正確。"));
  aside(kDenyWrite, [&](DATA4* d) {
    int rc = d4lockAll(d);
    if (rc != 0)
      fail(withEngineText(d->codeBase, QStringLiteral("資料表無法鎖定，未清除資料。"), rc));
    rc = d4zap(d, first, last);
    if (rc == 0) rc = d4memoCompress(d);
    if (rc != 0) fail(withEngineText(d->codeBase, QStringLiteral("清除資料失敗！"), rc));
  });
  indexesClosed_ = false;
}

void TableMaintenance::Pack() {
  aside(kExclusive, [](DATA4* d) {
    int rc = d4pack(d);
    if (rc == 0) rc = d4memoCompress(d);
    if (rc != 0) fail(withEngineText(d->codeBase, QStringLiteral("PACK失敗！"), rc));
  });
  indexesClosed_ = false;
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
    const char* who = code4lockUserId(d->codeBase);
    lockHolder_ = QString::fromUtf8(who ? who : "");
    code4errorCode(d->codeBase, 0);
  }
  return rc;
}

void TableMaintenance::UnlockFile() {
  if (scope_.IsOpen() && d4unlock(scope_.Table.Handle()) != 0) return;
  fileLocked_ = false;
}

void TableMaintenance::TableClosing() {
  fileLocked_ = false;
  indexesClosed_ = false;
  lockHolder_.clear();
}

}  // namespace dbscope
