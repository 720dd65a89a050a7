/*
 * Changes the working folder and copies files directly on the system calls, turning failures into
 * plain return codes. copy2 opens the source before it touches the target, so a missing source
 * leaves an old target in place. The copy then runs as a loop in copyContents, which reads a block
 * and has writeAll put it out completely before the next read.
 */
#include "hublib/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "hublib/Globals.h"

namespace hub {

namespace {

// A single write may take only part of the data, so the loop moves on by what was taken. An
// interrupted call is repeated; a result of 0 counts as failure and so cannot loop forever.
bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Chunks of a fifth of a small file (at least 2 bytes), 4096 for a large one.
std::size_t chunkSize(off_t size) {
  // 20480 is where a fifth reaches 4096. A 1000-byte file is read in blocks of 200; an empty one
  // still gets 2 bytes, since a read into an empty buffer would look like the end of the file.
  if (size >= 20480) return 4096;
  return std::max<std::size_t>(2, static_cast<std::size_t>(size / 5));
}

bool copyContents(int in, int out, off_t size) {
  std::vector<char> buf(chunkSize(size));
  for (;;) {
    const ssize_t n = ::read(in, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!writeAll(out, buf.data(), static_cast<std::size_t>(n))) return false;
  }
}

}  // namespace

int ch_dir(std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  if (p.empty()) return -1;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(p, ec);
  if (ec) return -1;
  return ::chdir(absolute.c_str()) == 0 ? 0 : -1;
}

int copy2(const char* source, const char* target) {
  if (std::strcmp(source, target) == 0) {
    reportCheck("P0copy2", __LINE__, "strcmp(src_file,tar_file)==0");
    return 1;  // deleting the target would delete the source
  }
  const int in = ::open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) return 1;
  struct stat st {};
  struct stat targetSt {};
  // Device and inode also catch one file reached under two names, such as a link, which the name
  // comparison above misses. A failing stat on the target is accepted, because the target need not
  // exist yet.
  if (::fstat(in, &st) != 0 || (::stat(target, &targetSt) == 0 && targetSt.st_dev == st.st_dev &&
                                targetSt.st_ino == st.st_ino)) {
    ::close(in);
    return 1;
  }
  ::unlink(target);
  const int out = ::open(target, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    ::close(in);
    return 1;
  }
  bool ok = copyContents(in, out, st.st_size);
  ::close(in);
  // Some file systems report a write error only at close, so its result decides about success too.
  if (::close(out) != 0) ok = false;
  if (!ok) {
    ::unlink(target);
    return 1;
  }
  return 0;
}

}  // namespace hub
