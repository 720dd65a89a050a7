#include "hublib/RecordLock.h"

#include "hublib/Globals.h"
#include "hublib/Host.h"
#include "xbase/Codes.h"

namespace hub {

namespace {

template <typename Operation>
int lockLoop(Code4* cb, const char* file, std::uint32_t line, Operation op) {
  const int attempts = cb->lockAttempts;
  cb->lockAttempts = 1;
  traceAt(file, line);
  int rc = op();
  while (rc == xb::r4locked) {
    if (host().cancelRequested()) break;
    host().pause(200);
    rc = op();
  }
  cb->lockAttempts = attempts;
  return rc == 0 ? 0 : -1;
}

}  // namespace

int add_rec1(Code4* cb, DATA4* data, const char* file, std::uint32_t line) {
  if (lockLoop(cb, file, line, [data] { return d4lockAppend(data); }) != 0) return -1;
  // Appends under a held append lock may wait in the engine's buffer: flush,
  // so that a record that cannot be written is a failure now.
  if (d4appendBlank(data) < 0 || d4flush(data) < 0) return -1;
  return 0;
}

int rec_lock1(Code4* cb, DATA4* data, long recno, const char* file, std::uint32_t line) {
  if (recno <= 0) {
    traceAt(file, line);
    return -1;
  }
  return lockLoop(cb, file, line, [data, recno] { return d4lock(data, recno); });
}

int fil_lock1(Code4* cb, DATA4* data, const char* file, std::uint32_t line) {
  return lockLoop(cb, file, line, [data] { return d4lockAll(data); });
}

void unlock_all2(Code4* cb) {
  code4unlock(cb);
}

}  // namespace hub
