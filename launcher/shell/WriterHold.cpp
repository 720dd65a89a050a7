/*
 * Locks one position of a table file exclusively against writers and another as a shared opener,
 * and keeps the file open to hold both.
 */
#include "launcher/shell/WriterHold.h"

#include "xbase/FileLock.h"

namespace launcher {

bool WriterHold::take(const std::filesystem::path& dbf) {
  xb::File f;
  if (!f.open(dbf.string(), true)) return false;
  using xb::lockoffset::kOpeners;
  using xb::lockoffset::kWriters;
  if (!xb::filelock::tryLock(f.fd(), kWriters, 1, xb::LockMode::Exclusive)) return false;
  // On failure f is destroyed, which gives up the writers' lock too.
  if (!xb::filelock::tryLock(f.fd(), kOpeners, 1, xb::LockMode::Shared)) return false;
  files_.push_back(std::move(f));  // the locks go with the descriptor
  return true;
}

}  // namespace launcher
