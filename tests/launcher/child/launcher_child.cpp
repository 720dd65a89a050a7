// The second process of the launcher's tests.
//   launcher_child hold <table>       opens the table shared, answers "ready",
//                                     holds it until its input closes
//   launcher_child read <table>       the same, opened read-only
//   launcher_child upgrade <datadir>  runs an upgrade of every table and stops
//                                     dead after the first replaced data file
//   launcher_child upgrade-limited <datadir> <table> <bytes>
//                                     upgrades that one table while no file may
//                                     grow beyond the bytes, as on a full disk;
//                                     answers "ok" or "failed: " and the text
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "compat/Data4.h"
#include "hublib/EngineSetup.h"
#include "hublib/Host.h"
#include "launcher/tables/FilPack.h"
#include "launcher/tables/FileMaintenance.h"
#include "launcher/tables/TableCheck.h"

namespace {

void waitForRelease() {
  char c;
  while (::read(0, &c, 1) > 0) {
  }
}

// Says where it is and waits there to be killed.
struct StopAfterReplace : launcher::UpgradeFaults {
  void reached(Stage stage, const std::string& table) override {
    if (stage != Stage::Replaced) return;
    std::cout << "replaced " << table << std::endl;
    for (;;) ::pause();
  }
};

// Boxes go to standard error with their default answer; no bell on the
// output the test reads.
struct QuietHost : hub::Host {
  int messageBox(const std::string& text, hub::BoxIcon, hub::BoxButtons,
                 int defaultButton) override {
    std::cerr << text << std::endl;
    return defaultButton == 2 ? hub::kIdNo : hub::kIdOk;
  }
  void endProgram(const std::string& text) override {
    std::cerr << text << std::endl;
    std::exit(3);
  }
  void bell() override {}
};

int hold(const char* path, bool readOnly) {
  Code4 cb;
  cb.readOnly = readOnly ? 1 : 0;
  DATA4* d = d4open(&cb, path);
  std::cout << (d ? "ready" : "failed") << std::endl;
  waitForRelease();
  return d ? 0 : 1;
}

int upgrade(const char* dir) {
  launcher::TableRegistry registry;
  launcher::registerSystemTables(registry, dir);
  launcher::FileMaintenance run(registry, dir,
                                [](int) { return std::make_unique<launcher::SilentProgress>(); });
  QuietHost host;
  hub::setHost(&host);
  StopAfterReplace faults;
  run.setFaults(&faults);
  run.setPause([](int) {});
  run.run(launcher::MaintenanceJob::Upgrade);
  std::cout << "finished" << std::endl;
  return 0;
}

int upgradeLimited(const char* dir, const std::string& table, const char* bytes) {
  QuietHost host;
  hub::setHost(&host);
  Code4 cb;
  hub::d0init(cb);
  cb.compatibility = 30;
  launcher::SilentProgress progress;
  launcher::filPack pack;
  pack.setCode(&cb);
  pack.setProgress(&progress);
  pack.setDataDir(dir);
  pack.setTempDir(std::filesystem::path(dir) / "TEMP");
  pack.setTable(table.substr(0, 3), table, 0);
  pack.setRoutine(launcher::routineFor(table));
  pack.setMode("5");
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
  const rlim_t limit = std::stoul(bytes);
  const rlimit size{limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &size) != 0) return 4;
  const int rc = pack.process();
  cb.closeAll();
  cb.initUndo();
  std::cout << (rc == 0 ? std::string("ok") : "failed: " + pack.errorText()) << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "hold") return hold(argv[2], false);
  if (argc == 3 && std::string(argv[1]) == "read") return hold(argv[2], true);
  if (argc == 3 && std::string(argv[1]) == "upgrade") return upgrade(argv[2]);
  if (argc == 5 && std::string(argv[1]) == "upgrade-limited")
    return upgradeLimited(argv[2], argv[3], argv[4]);
  std::cerr << "usage: launcher_child hold|read <table> | upgrade <datadir> | upgrade-limited "
               "<datadir> <table> <bytes>\n";
  return 2;
}
