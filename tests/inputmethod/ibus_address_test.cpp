// Finding IBus's own bus: the address file named after machine and display,
// and the variables that override it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <string>

#include "inputmethod/IbusAddress.h"

namespace {

using Env = std::map<std::string, QString>;

ime::EnvironmentLookup lookup(const Env& env) {
  // The map is captured by copy, so a later change to env needs a new lookup. An unset variable
  // gives a null string.
  return [env](const char* name) {
    const auto it = env.find(name);
    return it == env.end() ? QString() : it->second;
  };
}

TEST(IbusAddress, FileIsNamedAfterMachineHostAndDisplayNumber) {
  struct Case {
    Env env;
    const char* file;
  };
  // An empty host becomes unix and the screen after the dot is dropped, so office:12.3 gives
  // office-12. A Wayland display takes the host's place but the X display number stays, no display
  // counts as :0, and an explicit address file is used as it stands.
  for (const Case& c :
       {Case{{{"DISPLAY", ":0"}}, "/cfg/ibus/bus/m1-unix-0"},
        Case{{{"DISPLAY", ":1.0"}}, "/cfg/ibus/bus/m1-unix-1"},
        Case{{{"DISPLAY", "office:12.3"}}, "/cfg/ibus/bus/m1-office-12"},
        Case{{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, "/cfg/ibus/bus/m1-wayland-0-0"},
        Case{{}, "/cfg/ibus/bus/m1-unix-0"},
        Case{{{"DISPLAY", ":0"}, {"IBUS_ADDRESS_FILE", "/run/ibus.addr"}}, "/run/ibus.addr"}}) {
    EXPECT_EQ(ime::IbusAddressFile(lookup(c.env), QStringLiteral("/cfg"), QStringLiteral("m1")),
              QString::fromLatin1(c.file))
        << c.file;
  }
}

TEST(IbusAddress, ReadFromTheFileUnlessTheVariableGivesIt) {
  QTemporaryDir cfg;
  ASSERT_TRUE(QDir(cfg.path()).mkpath(QStringLiteral("ibus/bus")));
  QFile file(cfg.filePath(QStringLiteral("ibus/bus/m1-unix-0")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The address has equals signs and a comma of its own, so everything after the first equals sign
  // must be kept.
  file.write(
      "# This file is created by ibus-daemon, please do not modify it.\n"
      "IBUS_ADDRESS=unix:path=/tmp/ibus-x,guid=ab12\n"
      "IBUS_DAEMON_PID=4242\n");
  // Closing writes the buffered text out before the code under test opens the file.
  file.close();

  Env env{{"DISPLAY", ":0"}};
  EXPECT_EQ(ime::IbusAddress(lookup(env), cfg.path(), QStringLiteral("m1")),
            QStringLiteral("unix:path=/tmp/ibus-x,guid=ab12"));
  // Another machine id leads to a file that does not exist, which gives an empty address.
  EXPECT_EQ(ime::IbusAddress(lookup(env), cfg.path(), QStringLiteral("other-machine")), QString());
  // The file is still there, so this shows that the variable wins over it.
  env["IBUS_ADDRESS"] = QStringLiteral("unix:abstract=/tmp/direct");
  EXPECT_EQ(ime::IbusAddress(lookup(env), cfg.path(), QStringLiteral("m1")),
            QStringLiteral("unix:abstract=/tmp/direct"));
}

}  // namespace
