/*
 * Compares the version pair in the globals with the one stored in the data; whatever prevents the
 * comparison counts as a mismatch.
 */
#include "launcher/shell/DataVersion.h"

#include "hublib/Globals.h"
#include "hublib/TextPad.h"
#include "launcher/shell/SysMastRecord.h"
#include "launcher/tables/FileFinder.h"

namespace launcher {

int CheckDataVersion(const std::filesystem::path& dataDir) {
  if (!findFile(dataDir, "SYS_MAST.CDX")) return 0;
  SysMastValues stored;
  if (readSysMast(dataDir, SysMastRow::First, stored) != 0 || !stored.found) return 0;
  // Size 6 means five bytes plus terminator; padding both sides makes "2.0" equal to "2.0  ".
  auto five = [](std::string_view s) { return hub::u4ncpy1(s, 6); };
  return five(hub::version_no) == five(stored.elsVer) &&
                 five(hub::private_no) == five(stored.priVer)
             ? 1
             : 0;
}

}  // namespace launcher
