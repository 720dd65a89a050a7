#include "forms/ReceiptMarker.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <stdexcept>

namespace forms {

namespace {

const QString kKey = QStringLiteral("REG_NO1");

// The file is "[REC_PRNT]" and "REG_NO1=<number>"; a number is digits, so
// no quoting is needed and other programs can read it as it is.
QString readValue(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  while (!file.atEnd()) {
    const QString line = QString::fromLatin1(file.readLine()).trimmed();
    if (line.startsWith(kKey + QLatin1Char('='))) return line.mid(kKey.size() + 1).trimmed();
  }
  return {};
}

void writeValue(const QString& path, const QString& value) {
  // A new file renamed over the old: a reader never sees half of it.
  QSaveFile file(path);
  const QByteArray text = "[REC_PRNT]\r\n" + (kKey + QLatin1Char('=') + value).toLatin1() + "\r\n";
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    throw std::runtime_error(
        QStringLiteral("收據列印位置無法記錄：%1").arg(file.errorString()).toStdString());
}

QString later(const QString& a, const QString& b) {
  return a < b ? b : a;  // numbers are ASCII: text order is byte order
}

}  // namespace

ReceiptMarker::ReceiptMarker(QString dataDir, std::unique_ptr<QSettings> oldSettings)
    : dataDir_(std::move(dataDir)), old_(std::move(oldSettings)) {}

ReceiptMarker::~ReceiptMarker() = default;

QString ReceiptMarker::update(const std::function<QString(const QString&)>& f) {
  const QDir dir(dataDir_);
  QLockFile lock(dir.filePath(QStringLiteral("REC_PRNT.LCK")));
  if (!lock.tryLock(10000))
    throw std::runtime_error(QStringLiteral("收據列印位置無法記錄：%1 被鎖住")
                                 .arg(dir.filePath(FileName()))
                                 .toStdString());
  const QString path = dir.filePath(FileName());
  const QString stored = readValue(path);
  const QString next = f(stored);
  if (next != stored) writeValue(path, next);
  return next;
}

QString ReceiptMarker::Read() {
  const QString old = old_ ? old_->value(kKey).toString().trimmed() : QString();
  if (old.isEmpty()) return readValue(QDir(dataDir_).filePath(FileName()));
  try {
    const QString value = update([&](const QString& stored) { return later(stored, old); });
    old_->remove(kKey);
    old_->sync();
    return value;
  } catch (const std::runtime_error&) {
    // Not taken over this time: the next opening tries again.
    return later(readValue(QDir(dataDir_).filePath(FileName())), old);
  }
}

void ReceiptMarker::Printed(const QString& highestRegNo) {
  if (highestRegNo.isEmpty()) return;
  update([&](const QString& stored) { return later(stored, highestRegNo); });
}

}  // namespace forms
