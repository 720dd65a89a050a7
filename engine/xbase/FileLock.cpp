#include "xbase/FileLock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "xbase/Codes.h"
#include "xbase/LockDeadline.h"

namespace xb::filelock {

namespace {

// Open-file-description locks need l_pid 0; the rest as for classic locks.
struct flock range(std::uint64_t offset, std::uint64_t length, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  return fl;
}

short lockType(LockMode mode) {
  return mode == LockMode::Shared ? F_RDLCK : F_WRLCK;
}

// With wait the call blocks in the kernel until the range is free.
int setLock(int fd, std::uint64_t offset, std::uint64_t length, short type, bool wait = false) {
  struct flock fl = range(offset, length, type);
  int rc;
  do {
    rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (rc == -1 && errno == EINTR);
  return rc;
}

bool refused() {
  return errno == EAGAIN || errno == EACCES;
}

enum class Waited { Granted, Refused, CannotBlock };

// Queued in the kernel like any blocking waiter, so the range is ours the
// moment the holder lets go; the deadline's signal ends the wait. Other
// signals only interrupt it.
Waited waitUntil(int fd, std::uint64_t offset, std::uint64_t length, short type,
                 const LockDeadline& deadline) {
  struct flock fl = range(offset, length, type);
  for (;;) {
    if (fcntl(fd, F_OFD_SETLKW, &fl) == 0) return Waited::Granted;
    // Not reported for these locks today; were it, blocking would hang.
    if (errno == EDEADLK) return Waited::CannotBlock;
    if (errno != EINTR) return Waited::Refused;
    if (deadline.passed()) break;
  }
  // The last try at the limit, as a polling waiter would make.
  return setLock(fd, offset, length, type) == 0 ? Waited::Granted : Waited::Refused;
}

}  // namespace

bool tryLock(int fd, std::uint64_t offset, std::uint64_t length, LockMode mode) {
  return setLock(fd, offset, length, lockType(mode)) == 0;
}

void unlock(int fd, std::uint64_t offset, std::uint64_t length) {
  setLock(fd, offset, length, F_UNLCK);
}

bool heldByOthers(int fd, std::uint64_t offset, std::uint64_t length, LockMode mode) {
  struct flock fl = range(offset, length, lockType(mode));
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
    return setLock(fd, offset, length, lockType(mode), true) == 0 ? r4success : r4locked;
  if (tryLock(fd, offset, length, mode)) return r4success;
  // Only a refusal by another holder is worth waiting for. Zero still makes
  // one try.
  const int tries = policy.attempts < 1 ? 1 : policy.attempts;
  if (!refused() || tries == 1) return r4locked;
  const auto delay = std::chrono::milliseconds(
      policy.delayHundredths > 0 ? static_cast<long long>(policy.delayHundredths) * 10 : 1);
  if (!policy.pause) {
    // The whole time the tries would take, waited in the kernel.
    const LockDeadline deadline(LockDeadline::Clock::now() + delay * (tries - 1));
    if (deadline.armed()) {
      switch (waitUntil(fd, offset, length, lockType(mode), deadline)) {
        case Waited::Granted:
          return r4success;
        case Waited::Refused:
          return r4locked;
        case Waited::CannotBlock:
          break;  // a deadlock seen: the tries below, one by one
      }
    }
  }
  for (int n = 2; n <= tries; ++n) {
    if (policy.pause)
      policy.pause(static_cast<int>(delay.count()));
    else
      std::this_thread::sleep_for(delay);
    if (tryLock(fd, offset, length, mode)) return r4success;
    if (!refused()) return r4locked;
  }
  return r4locked;
}

int lockInTurn(int fd, std::uint64_t offset, std::uint64_t length, LockMode mode,
               const LockPolicy& policy, std::uint64_t turn) {
  if (tryLock(fd, offset, length, mode)) {
    // A caller that makes one try cannot queue: a grant is kept.
    if (policy.attempts == 0 || policy.attempts == 1 ||
        !heldByOthers(fd, turn, 1, LockMode::Exclusive))
      return r4success;
    unlock(fd, offset, length);
  } else if (!refused()) {
    return r4locked;
  }
  const auto queued = std::chrono::steady_clock::now();
  if (int rc = lock(fd, turn, 1, LockMode::Exclusive, policy); rc != r4success) return rc;
  // The tries the queue used up are not made again for the range.
  LockPolicy rest = policy;
  if (rest.attempts > 1) {
    const auto waited = std::chrono::steady_clock::now() - queued;
    const auto delay = std::chrono::milliseconds(std::max(1, rest.delayHundredths * 10));
    rest.attempts = std::max<long long>(1, rest.attempts - waited / delay);
  }
  const int rc = lock(fd, offset, length, mode, rest);
  unlock(fd, turn, 1);
  return rc;
}

}  // namespace xb::filelock
