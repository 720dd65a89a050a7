#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/tables/Progress.h"
#include "launcher/tables/TableRegistry.h"
#include "launcher/tables/UpgradeFaults.h"

namespace launcher {

// The jobs of the file-maintenance dialog, by their radio button.
enum class MaintenanceJob {
  Upgrade = 2001,            // "1.更版作業"
  UpgradeAndReindex = 2002,  // "2.更版及重建索引"
  Reindex = 2003,            // "3.重建索引"
  CheckIndexes = 2004,       // "4.純化索引": make missing indexes, list the tags
};

struct MaintenanceOutcome {
  bool started = false;  // false: refused before any table
  bool cancelled = false;
  bool versionWritten = false;
  std::vector<std::string> failures;  // "name: error text", UTF-8
};

// What the dialog's 開始 does, without the dialog: the open-files test, the
// TEMP folder, one run per data directory, then every registered table in
// the chosen job with progress, and after an upgrade the SYS_MAST writers.
// The data version is stamped only when every table succeeded.
class FileMaintenance {
 public:
  FileMaintenance(const TableRegistry& registry, std::filesystem::path dataDir,
                  ProgressMaker makeProgress);
  void setFaults(UpgradeFaults* faults) { faults_ = faults; }
  void setPause(std::function<void(int)> pause) { pause_ = std::move(pause); }

  MaintenanceOutcome run(MaintenanceJob job);

 private:
  const TableRegistry& registry_;
  std::filesystem::path dataDir_;
  ProgressMaker makeProgress_;
  UpgradeFaults* faults_ = nullptr;
  std::function<void(int)> pause_;
};

}  // namespace launcher
