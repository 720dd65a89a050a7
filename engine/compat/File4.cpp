/*
 * Opens one file for direct byte access under an engine instance and reads, writes, measures and
 * locks it by position. file4open must come first: it stores the instance and the descriptor that
 * the later calls rely on, and these answer e4parm while the file is not open. Reads, writes and
 * locks also stop with the instance's own code while it is blocked. Failures of reading and
 * writing are reported through the instance under the file's path.
 */
#include "compat/File4.h"

#include <cerrno>

#include "compat/Core4.h"
#include "xbase/FileLock.h"
#include "xbase/PathCase.h"

namespace {

bool open(const FILE4* f) {
  return f != nullptr && f->file.isOpen() && f->codeBase != nullptr;
}

}  // namespace

// A FILE4 that is already open is closed before anything else is tried, so a failed open leaves it
// closed with hand at -1.
int file4open(FILE4* file, CODE4* cb, const char* name, int /*doAlloc*/) {
  if (file == nullptr || cb == nullptr || name == nullptr) return xb::e4parm;
  file->codeBase = cb;
  file->file.close();
  file->hand = -1;
  if (compat4::blocked(cb)) return compat4::blockedCode(cb);
  std::string path = xb::pathcase::normalize(name);
  // An empty result keeps the normalized path, so a failed open is reported under that name.
  if (std::string found = xb::pathcase::find(path); !found.empty()) path = found;
  const bool readOnly = compat4::core(cb).settings.readOnly;
  if (!file->file.open(path, !readOnly)) {
    // With errOpen off the code is stored in the engine and returned, but no error is reported.
    if (!cb->errOpen) {
      cb->engine.setErrorCode(xb::r4noOpen);
      return xb::r4noOpen;
    }
    return compat4::report(cb, errno == EACCES ? xb::e4permiss : xb::e4open, path);
  }
  file->hand = file->file.fd();
  file->name = path;
  file->isReadOnly = readOnly;
  return r4success;
}

int file4close(FILE4* file) {
  if (file == nullptr) return r4success;
  file->file.close();
  file->hand = -1;
  return r4success;
}

int file4read(FILE4* file, long pos, void* ptr, unsigned len) {
  if (!open(file)) return xb::e4parm;
  CODE4* cb = file->codeBase;
  if (compat4::blocked(cb)) return compat4::blockedCode(cb);
  // The sign is tested before the cast, since -1 would become a huge unsigned offset.
  if (pos < 0 || !file->file.readAt(static_cast<std::uint64_t>(pos), ptr, len))
    return compat4::report(cb, xb::e4read, file->name);
  return r4success;
}

int file4write(FILE4* file, long pos, const void* ptr, unsigned len) {
  if (!open(file)) return xb::e4parm;
  CODE4* cb = file->codeBase;
  if (compat4::blocked(cb)) return compat4::blockedCode(cb);
  if (file->isReadOnly) return compat4::report(cb, xb::e4write, file->name + " is open read-only");
  if (pos < 0 || !file->file.writeAt(static_cast<std::uint64_t>(pos), ptr, len))
    return compat4::report(cb, xb::e4write, file->name);
  return r4success;
}

long file4len(FILE4* file) {
  if (!open(file)) return xb::e4parm;
  const std::int64_t n = file->file.size();
  if (n < 0) return compat4::report(file->codeBase, xb::e4read, file->name);
  return static_cast<long>(n);
}

int file4lock(FILE4* file, long pos, long len) {
  if (!open(file)) return xb::e4parm;
  CODE4* cb = file->codeBase;
  if (compat4::blocked(cb)) return compat4::blockedCode(cb);
  return xb::filelock::lock(file->hand, static_cast<std::uint64_t>(pos),
                            static_cast<std::uint64_t>(len), xb::LockMode::Exclusive,
                            compat4::core(cb).settings.lockPolicy());
}

// There is no blocked check here, so a lock can still be given back after the instance has been
// blocked.
int file4unlock(FILE4* file, long pos, long len) {
  if (!open(file)) return xb::e4parm;
  xb::filelock::unlock(file->hand, static_cast<std::uint64_t>(pos),
                       static_cast<std::uint64_t>(len));
  return r4success;
}
