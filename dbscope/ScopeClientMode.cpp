/*
 * Decides from a file in the program folder whether the tool runs as a server's client, then reads
 * that file and connects with what it says. The constructor fixes the mode once. ReadClientFile
 * fills the server id, data folder and clear password, and Connect hands the id and password to
 * the engine, so the read has to come first.
 */
#include "ScopeClientMode.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <stdexcept>

#include "ScopePassword.h"

namespace dbscope {

namespace {

const QString kClientFile = QStringLiteral("is_client.txt");

// The process id and user every connection of the tool names.
constexpr const char* kProcessId = "89519";
constexpr const char* kUser = "PUBLIC";

}  // namespace

// on_ is worked out from the parameter, not from programFolder_, because on_ is declared first and
// so initialised first.
ScopeClientMode::ScopeClientMode(const QString& programFolder)
    : on_(QFile::exists(QDir(programFolder).filePath(kClientFile))),
      programFolder_(programFolder) {}

void ScopeClientMode::ReadClientFile() {
  serverId_.clear();
  if (!on_) return;
  const QString path = QDir(programFolder_).filePath(kClientFile);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QString::fromUtf8("無法開啟 %1：%2")
                                 .arg(QDir::toNativeSeparators(path), file.errorString())
                                 .toStdString());
  QStringList lines;
  while (lines.size() < 4 && !file.atEnd()) {
    QString line = QString::fromLocal8Bit(file.readLine());
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
    lines << line;
  }
  while (lines.size() < 4) lines << QString();
  // Read before anything is kept: a missing scheme leaves no half connection.
  const PasswordScheme scheme = PasswordScheme::InFolder(programFolder_);
  serverId_ = lines[0].trimmed();
  serverPath_ = lines[1].trimmed();
  // The password line goes in untrimmed, blanks included, since a character's position decides its
  // place in the clear text.
  password_ = ClearPassword(lines[3], scheme);
}

int ScopeClientMode::Connect(CODE4* cb) const {
  // Named locals, so that the constData() pointers stay valid through the call.
  const QByteArray server = serverId_.toLocal8Bit(), password = password_.toLocal8Bit();
  return connector(cb, server.constData(), kProcessId, kUser, password.constData(), nullptr);
}

QString ScopeClientMode::FilesFolder(const QString& tableFolder) const {
  return on_ ? programFolder_ : tableFolder;
}

QString ScopeClientMode::CaptionPlace(const QString& tableFolder) const {
  return on_ ? serverId_ : tableFolder;
}

}  // namespace dbscope
