/*
 * Keeps the settings without a copy in memory: getters parse the whole file on each call, and
 * setters go through write(), which reads all pairs, changes one and replaces the file. Nothing is
 * thrown: a file that cannot be opened reads as no values, and a failed write leaves its text in
 * writeError_ until the next write clears it.
 */
#include "ScopeSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace dbscope {

namespace {
const QString kModTime = QStringLiteral("mod_time");
// Upper case makes "stock" and "Stock" share the one key fields/STOCK.
QString fieldsKey(const QString& tableBase) {
  return QStringLiteral("fields/") + tableBase.toUpper();
}
}  // namespace

ScopeSettings::ScopeSettings(const QString& path)
    : path_(path.isEmpty()
                ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                      QStringLiteral("/DBSCOPE/DBSCOPE.ini")
                : path) {}

QMap<QString, QString> ScopeSettings::read() const {
  QMap<QString, QString> values;
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return values;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    // Only the first "=" divides, so a value may hold more of them; a line without one, or
    // starting with one, is skipped.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq > 0) values.insert(line.left(eq), line.mid(eq + 1));
  }
  return values;
}

void ScopeSettings::write(const QString& key, const QString& value) {
  writeError_.clear();
  QDir().mkpath(QFileInfo(path_).absolutePath());
  // Two instances writing at once keep each other's values.
  QLockFile lock(path_ + QStringLiteral(".lock"));
  // A lock older than 5 s counts as left behind; a live one is waited for up to 2 s.
  lock.setStaleLockTime(5000);
  if (!lock.tryLock(2000)) {
    writeError_ = QString::fromUtf8("設定檔鎖定中，未能寫入：") + path_;
    return;
  }
  QMap<QString, QString> values = read();
  values.insert(key, value);
  QSaveFile file(path_);
  if (file.open(QIODevice::WriteOnly)) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      file.write((it.key() + QLatin1Char('=') + it.value() + QLatin1Char('\n')).toUtf8());
    if (file.commit()) return;
  }
  writeError_ = QString::fromUtf8("設定檔無法寫入：") + path_;
}

QString ScopeSettings::ModTime() const {
  return read().value(kModTime);
}

void ScopeSettings::WriteModTime(const QDateTime& now) {
  write(kModTime, now.toString(QStringLiteral("yyyyMMddhh:mm:ss")));
}

QStringList ScopeSettings::GridFields(const QString& tableBase) const {
  const QString text = read().value(fieldsKey(tableBase));
  // Splitting an empty text would give a list with one empty name, not an empty list.
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

void ScopeSettings::SetGridFields(const QString& tableBase, const QStringList& fields) {
  write(fieldsKey(tableBase), fields.join(QLatin1Char(',')));
}

}  // namespace dbscope
