#pragma once
#include <filesystem>
#include <string>

#include "launcher/tables/Progress.h"
#include "launcher/tables/TableRegistry.h"

namespace launcher {

// Tests whether every registered table can be had deny-write, one after the
// other, after removing the launcher's left-over work files. 0 when every
// existing table opens; -1 after the first that does not, which is named to
// the user (and in failedFile).
int TestOpenFiles(const TableRegistry& registry, const std::filesystem::path& dataDir,
                  const ProgressMaker& makeProgress, std::string* failedFile = nullptr);

// Deletes the work copies ("#" and seven characters; .dbf, .fpt, .cdx) that
// a stopped upgrade left: only while no maintenance run is under way and no
// one holds the work table. Other "#" files are not ours and stay.
void removeLeftWorkFiles(const std::filesystem::path& dataDir);

}  // namespace launcher
