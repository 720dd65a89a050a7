#pragma once
#include <filesystem>

#include "launcher/tables/Progress.h"
#include "launcher/tables/TableRegistry.h"

namespace launcher {

enum class BackupResult {
  Done,
  NeedsMaintenance,  // no SYS_MAST index or no record "001"
  NoFolder,          // BAK_PATH blank
  Declined,
  FolderMissing,
  FolderUnwritable,
  TablesInUse,
  Cancelled,
  Failed,
};

// Test points of the backup; the default does nothing.
class BackupFaults {
 public:
  virtual ~BackupFaults() = default;
  // The new archive is written under its temporary name, not yet checked.
  virtual void written(const std::filesystem::path& temporary) { (void)temporary; }
};

// "6.備份作業": packs every .dbf and then every .fpt file of the data directory
// (not the indexes, which file maintenance rebuilds) into DBF.ZIP in the
// backup folder of SYS_MAST record "001". No table may be open elsewhere,
// and no one may write to one while it is packed. The new archive is written
// under a temporary name, read back and checked entry by entry, and only
// then put in place of the old one, which any failure leaves as it was.
BackupResult OnBackup(const TableRegistry& registry, const std::filesystem::path& dataDir,
                      const ProgressMaker& makeProgress, BackupFaults* faults = nullptr);

}  // namespace launcher
