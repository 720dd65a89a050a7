/*
 * Keeps the update server, the support server and the screenshot counters as keys of one INI file.
 * Nothing is cached in the object: each getter opens the file anew, so a change shows at the next
 * read. All setters pass through write(), which holds the file to its private mode around the
 * save. Missing keys read as empty text, and the getters turn that into the defaults of the
 * structs or into 0.
 */
#include "launcher/shell/net/NetSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace launcher {

namespace {

QString qt(const std::string& s) {
  return QString::fromStdString(s);
}

// QSettings takes a slash as a group separator, so the folder is percent-encoded to stay one plain
// key: "a/b" is stored under "Support/Counter_a%2Fb".
QString counterKey(const std::string& folder) {
  return QStringLiteral("Support/Counter_") +
         QString::fromLatin1(QUrl::toPercentEncoding(qt(folder)));
}

}  // namespace

NetSettings::NetSettings(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path NetSettings::defaultFile() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  return std::filesystem::path(folder.toStdString()) / "network.conf";
}

std::string NetSettings::value(const char* key) const {
  const QSettings s(qt(file_.string()), QSettings::IniFormat);
  return s.value(QString::fromLatin1(key)).toString().toStdString();
}

void NetSettings::write(const std::initializer_list<std::pair<const char*, std::string>>& values) {
  // Made private before the first secret goes in, and kept so.
  std::error_code ec;
  const auto folder = file_.parent_path();
  if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    chmod(folder.c_str(), 0700);
  }
  // The file is made before QSettings touches it, without O_TRUNC so that stored values survive.
  // The mode given to open() counts only for a new file, hence the fchmod() for one that was there
  // already.
  const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    fchmod(fd, 0600);
    close(fd);
  }
  {
    // Saving may put a new file in place of the old one, so the mode is set once more after this
    // block.
    QSettings s(qt(file_.string()), QSettings::IniFormat);
    for (const auto& [key, v] : values) s.setValue(QString::fromLatin1(key), qt(v));
    s.sync();
  }
  chmod(file_.c_str(), 0600);
}

UpdateServer NetSettings::update() const {
  UpdateServer u;
  u.httpHost = value("Update/HttpHost");
  u.ftpServer = value("Update/FtpServer");
  u.user = value("Update/User");
  u.password = value("Update/Password");
  // An empty folder is not taken over: storing "" reads back as the default "QOR".
  if (const auto folder = value("Update/Folder"); !folder.empty()) u.folder = folder;
  return u;
}

void NetSettings::setUpdate(const UpdateServer& u) {
  write({{"Update/HttpHost", u.httpHost},
         {"Update/FtpServer", u.ftpServer},
         {"Update/User", u.user},
         {"Update/Password", u.password},
         {"Update/Folder", u.folder}});
}

SupportServer NetSettings::support() const {
  SupportServer s;
  s.host = value("Support/Host");
  s.folder = value("Support/Folder");
  s.user = value("Support/User");
  s.password = value("Support/Password");
  // Text that is missing or no number converts to 0, which leaves the default port 21; "2121"
  // gives 2121.
  if (const int port = QString::fromStdString(value("Support/Port")).toInt(); port > 0)
    s.port = port;
  return s;
}

void NetSettings::setSupport(const SupportServer& s) {
  write({{"Support/Host", s.host},
         {"Support/Folder", s.folder},
         {"Support/User", s.user},
         {"Support/Password", s.password},
         {"Support/Port", std::to_string(s.port)}});
}

bool NetSettings::supportTakenOver() const {
  return value("Support/TakenOver") == "1";
}

void NetSettings::setSupportTakenOver() {
  write({{"Support/TakenOver", "1"}});
}

int NetSettings::counter(const std::string& folder) const {
  const QSettings s(qt(file_.string()), QSettings::IniFormat);
  return s.value(counterKey(folder)).toInt();
}

void NetSettings::setCounter(const std::string& folder, int value) {
  // The list passed to write() holds only a pointer to the key, so the string must live until the
  // call returns.
  const std::string key = counterKey(folder).toStdString();
  write({{key.c_str(), std::to_string(value)}});
}

}  // namespace launcher
