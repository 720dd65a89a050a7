#pragma once
#include <filesystem>

namespace launcher {

// 1 when SYS_MAST's first record carries the launcher's version_no and
// private_no (five characters each, blank-padded), 0 when it does not, when
// SYS_MAST has no index, no record or cannot be opened.
int CheckDataVersion(const std::filesystem::path& dataDir);

}  // namespace launcher
