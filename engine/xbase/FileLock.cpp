#include "xbase/FileLock.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "xbase/Codes.h"

namespace xb::filelock {

namespace {

// Open-file-description locks need l_pid 0; the rest as for classic locks.
// With wait the call blocks in the kernel until the range is free.
int setLock(int fd, std::uint64_t offset, std::uint64_t length, short type, bool wait = false) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  int rc;
  do {
    rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (rc == -1 && errno == EINTR);
  return rc;
}

}  // namespace

bool tryLock(int fd, std::uint64_t offset, std::uint64_t length, LockMode mode) {
  const short type = mode == LockMode::Shared ? F_RDLCK : F_WRLCK;
  return setLock(fd, offset, length, type) == 0;
}

void unlock(int fd, std::uint64_t offset, std::uint64_t length) {
  setLock(fd, offset, length, F_UNLCK);
}

bool heldByOthers(int fd, std::uint64_t offset, std::uint64_t length, LockMode mode) {
  struct flock fl {};
  fl.l_type = mode == LockMode::Shared ? F_RDLCK : F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  int rc;
  do {
    rc = fcntl(fd, F_OFD_GETLK, &fl);
  } while (rc == -1 && errno == EINTR);
  return rc != 0 || fl.l_type != F_UNLCK;
}

int lock(int fd, std::uint64_t offset, std::uint64_t length, LockMode mode,
         const LockPolicy& policy) {
  // Until granted: wait in the kernel, which hands the range over as soon as
  // it is let go; a waiter that polled would lose it to one that blocks.
  if (policy.attempts < 0)
    return setLock(fd, offset, length, mode == LockMode::Shared ? F_RDLCK : F_WRLCK, true) == 0
               ? r4success
               : r4locked;
  // Zero still makes one try.
  const int tries = policy.attempts < 1 ? 1 : policy.attempts;
  const auto delay = std::chrono::milliseconds(
      policy.delayHundredths > 0 ? static_cast<long long>(policy.delayHundredths) * 10 : 1);
  for (int n = 1;; ++n) {
    if (tryLock(fd, offset, length, mode)) return r4success;
    // Only a refusal by another holder is worth waiting for.
    if (errno != EAGAIN && errno != EACCES) return r4locked;
    if (n >= tries) return r4locked;
    if (policy.pause)
      policy.pause(static_cast<int>(delay.count()));
    else
      std::this_thread::sleep_for(delay);
  }
}

}  // namespace xb::filelock
