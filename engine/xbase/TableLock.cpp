// Record, append and file locks of a table, at the FoxPro offsets.
#include <algorithm>

#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/Table.h"

namespace xb {

bool Table::recordLocked(std::uint32_t recno) const {
  return fileLock_ ||
         std::find(lockedRecords_.begin(), lockedRecords_.end(), recno) != lockedRecords_.end();
}

int Table::lockRecord(std::uint32_t recno) {
  if (recno < 1) return fail(e4parm, "record number 0 cannot be locked (" + path_ + ")");
  if (recordLocked(recno)) return 0;
  if (int rc = flushAppends(); rc != 0) return rc;
  int rc = filelock::lock(file_.fd(), lockoffset::record(recno), 1, strongLock_,
                          engine_.settings.lockPolicy());
  if (rc != 0) return rc;
  lockedRecords_.push_back(recno);
  // Another process may have written the record before we got the lock.
  if (recno == recno_ && !eof_ && !changed_ && !appending_) return loadRecord(recno);
  return 0;
}

int Table::lockAppend() {
  if (appendLock_) return 0;
  if (int rc = flushAppends(); rc != 0) return rc;
  if (!headerByFileLock_) {
    if (int rc = lockHeader(); rc != 0) return rc;
  }
  headerByFileLock_ = false;
  appendLock_ = true;
  std::int64_t size = file_.size();
  if (size >= 0) count_ = std::max(count_, countFromSize(size));
  return 0;
}

int Table::lockAll() {
  if (fileLock_) return 0;
  if (int rc = flushAppends(); rc != 0) return rc;
  // The header byte first: when the record range is refused we only have to
  // give that one back, and the record locks we hold stay as they are.
  bool tookHeader = !appendLock_;
  if (tookHeader) {
    if (int rc = lockHeader(); rc != 0) return rc;
  }
  int rc = filelock::lock(file_.fd(), lockoffset::kFileStart, lockoffset::kFileLength, strongLock_,
                          engine_.settings.lockPolicy());
  if (rc != 0) {
    if (tookHeader) unlockHeader();
    return rc;
  }
  fileLock_ = true;
  headerByFileLock_ = tookHeader;
  std::int64_t size = file_.size();
  if (size >= 0) count_ = std::max(count_, countFromSize(size));
  if (!eof_ && recno_ >= 1 && recno_ <= count_ && !changed_ && !appending_)
    return loadRecord(recno_);
  return 0;
}

int Table::unlock() {
  // What was changed under the locks reaches the file before they go.
  int rc = 0;
  if (changed_ && !appending_ && !eof_ && recno_ >= 1 && recno_ <= count_) rc = write();
  int rc2 = flushAppends();
  if (rc2 == 0 && heldAlone() && !observers_.empty()) rc2 = endChange(notifyFlushed());
  int fd = file_.fd();
  if (fileLock_) filelock::unlock(fd, lockoffset::kFileStart, lockoffset::kFileLength);
  if (appendLock_ || headerByFileLock_) unlockHeader();
  for (std::uint32_t r : lockedRecords_) filelock::unlock(fd, lockoffset::record(r), 1);
  lockedRecords_.clear();
  fileLock_ = false;
  appendLock_ = false;
  headerByFileLock_ = false;
  return rc != 0 ? rc : rc2;
}

}  // namespace xb
