/*
 * Lets one run at a time work on a data directory. The lock on the first byte counts, not the
 * file's presence, so a file left behind blocks nobody.
 */
#include "launcher/tables/MaintenanceLock.h"

#include "xbase/FileLock.h"

namespace launcher {

namespace {

std::filesystem::path lockPath(const std::filesystem::path& dataDir) {
  return dataDir / "TEMP" / "MAINT.LCK";
}

}  // namespace

MaintenanceLock::MaintenanceLock(const std::filesystem::path& dataDir) {
  const std::string path = lockPath(dataDir).string();
  if (!file_.open(path, true)) {
    // Another run may create the file between the two calls, hence the second open.
    if (!file_.createNew(path) && !file_.open(path, true)) return;
  }
  held_ = xb::filelock::tryLock(file_.fd(), 0, 1, xb::LockMode::Exclusive);
}

bool MaintenanceLock::busy(const std::filesystem::path& dataDir) {
  xb::File f;
  if (!f.open(lockPath(dataDir).string(), true)) return false;
  if (!xb::filelock::tryLock(f.fd(), 0, 1, xb::LockMode::Exclusive)) return true;
  // The probe must give back the lock it just obtained.
  xb::filelock::unlock(f.fd(), 0, 1);
  return false;
}

}  // namespace launcher
