#include "hublib/TmpMak.h"

#include <fcntl.h>
#include <unistd.h>

#include "hublib/Globals.h"
#include "hublib/TempName.h"

namespace hub {

TmpMak::~TmpMak() {
  for (const TempFile& f : files_) {
    std::fclose(f.stream);
    ::unlink(f.path.c_str());
  }
}

std::FILE* TmpMak::tmpfile() {
  hasTmp_ = true;
  const std::filesystem::path folder(tmpfile_dir);
  const auto name = mk_temp_in(folder, {}, -1);
  if (!name) return nullptr;
  const std::filesystem::path path = folder / *name;
  // Exclusive create: a name another program took meanwhile is not shared.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "w+b");
  if (!stream) {
    ::close(fd);
    ::unlink(path.c_str());
    return nullptr;
  }
  files_.push_back({stream, path});
  return stream;
}

}  // namespace hub
