#include "ScopeSettings.h"

namespace dbscope {

ScopeSettings::ScopeSettings(const QString& path) {
  settings_ = path.isEmpty() ? std::make_unique<QSettings>(
                                   QSettings::IniFormat, QSettings::UserScope,
                                   QStringLiteral("DBSCOPE"), QStringLiteral("DBSCOPE"))
                             : std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QString ScopeSettings::ModTime() {
  settings_->sync();  // another instance may have written it
  return settings_->value(QStringLiteral("mod_time")).toString();
}

void ScopeSettings::WriteModTime(const QDateTime& now) {
  settings_->setValue(QStringLiteral("mod_time"), now.toString(QStringLiteral("yyyyMMddhh:mm:ss")));
  sync();
}

QStringList ScopeSettings::GridFields(const QString& tableBase) {
  settings_->sync();
  const QString text = settings_->value(QStringLiteral("fields/") + tableBase.toUpper()).toString();
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

void ScopeSettings::SetGridFields(const QString& tableBase, const QStringList& fields) {
  settings_->setValue(QStringLiteral("fields/") + tableBase.toUpper(),
                      fields.join(QLatin1Char(',')));
  sync();
}

void ScopeSettings::sync() {
  settings_->sync();
  writeError_ = settings_->status() == QSettings::NoError
                    ? QString()
                    : QString::fromUtf8("設定檔無法寫入：") + settings_->fileName();
}

}  // namespace dbscope
