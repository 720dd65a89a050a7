#pragma once
// A data directory as the launcher finds it: every table made by its table
// routine, the parameter record "001" and a few households.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "LauncherTestSupport.h"
#include "hublib/Globals.h"
#include "launcher/tables/TableRegistry.h"

namespace shelltest {

// The one application object of the launcher's tests, on the offscreen
// platform unless LAUNCHER_TEST_ON_DISPLAY asks for the real display.
inline QApplication& app() {
  static int argc = 1;
  static char name[] = "launchershell_tests";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("LAUNCHER_TEST_ON_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: Qt's own globals may be gone at exit.
  static auto* a = new QApplication(argc, argv);
  return *a;
}

class LauncherDataTest : public launchertest::DataDirTest {
 protected:
  LauncherDataTest() {
    hub::setGlobal(hub::version_no, "2.002");
    hub::setGlobal(hub::private_no, "00003");
  }
  ~LauncherDataTest() override {
    hub::setGlobal(hub::version_no, "");
    hub::setGlobal(hub::private_no, "");
  }

  // Every system table, empty, with its index.
  void makeSystemTables() {
    for (const auto& def : launcher::systemTables()) indexTable(def.name);
  }
  // Appends a record to an existing table of the data directory.
  void append(const std::string& table, const std::map<std::string, std::string>& values) {
    const auto path = (data() / (table + ".DBF")).string();
    Code4 engine;
    engine.autoOpen = 1;
    DATA4* d = d4open(&engine, path.c_str());
    ASSERT_NE(d, nullptr) << table;
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    for (const auto& [name, value] : values) {
      FIELD4* f = d4field(d, name.c_str());
      ASSERT_NE(f, nullptr) << name;
      if (f4type(f) == 'W')
        ASSERT_EQ(f4assignUnicode(f, launchertest::wideOf(value).c_str()), 0);
      else
        ASSERT_EQ(f4assign(f, hubtest::cp(value).c_str()), 0);
    }
    ASSERT_EQ(d4append(d), 0);
    ASSERT_EQ(d4close(d), 0);
    engine.initUndo();
  }

  launcher::TableRegistry registry;
  launchertest::ProgressLog log;
  hubtest::ScriptedHost host;
};

}  // namespace shelltest
