/*
 * Looks for the address in the environment first and in the daemon's file second, where an empty
 * variable counts as unset. The environment, folder and machine id are passed in; the overload
 * without arguments takes them from the running process.
 */
#include "inputmethod/IbusAddress.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace ime {

QString IbusAddressFile(const EnvironmentLookup& env, const QString& configHome,
                        const QString& machineId) {
  const QString named = env("IBUS_ADDRESS_FILE");
  if (!named.isEmpty()) return named;
  // "host:number.screen"; a Wayland display name stands for the host part.
  QString display = env("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = env("DISPLAY");
  QString host = display;
  QString number = QStringLiteral("0");
  const qsizetype colon = display.indexOf(QLatin1Char(':'));
  if (colon >= 0) {
    host = display.left(colon);
    // ":1.0" gives an empty host, later "unix", and number "1", so the file name ends in
    // "-unix-1"; "wayland-0" has no colon, stays whole and ends in "-wayland-0-0".
    number = display.mid(colon + 1).section(QLatin1Char('.'), 0, 0);
  }
  if (host.isEmpty()) host = QStringLiteral("unix");
  return QDir(configHome)
      .filePath(QStringLiteral("ibus/bus/%1-%2-%3").arg(machineId, host, number));
}

QString IbusAddress(const EnvironmentLookup& env, const QString& configHome,
                    const QString& machineId) {
  const QString direct = env("IBUS_ADDRESS");
  if (!direct.isEmpty()) return direct;
  QFile file(IbusAddressFile(env, configHome, machineId));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  const QByteArray key = "IBUS_ADDRESS=";
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    // The first line with the key wins; only the key is cut off, so equals signs within the
    // address stay.
    if (line.startsWith(key)) return QString::fromUtf8(line.mid(key.size()));
  }
  return {};
}

QString IbusAddress() {
  return IbusAddress([](const char* name) { return qEnvironmentVariable(name); },
                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                     QString::fromLatin1(QDBusConnection::localMachineId()));
}

}  // namespace ime
