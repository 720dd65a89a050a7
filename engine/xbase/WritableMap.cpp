#include "xbase/WritableMap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "xbase/File.h"

namespace xb {

namespace {
// The file grows by doubling, in steps of whole chunks.
constexpr std::uint64_t kChunk = 64 * 1024;
// Writes this long go by write calls: a store faults each page of the
// mapping in, and the system fills a page it has not read with zeros first
// (a bulk run's journal takes the old bytes of every index page it changes).
constexpr std::size_t kStoreLimit = 64 * 1024;
}  // namespace

bool WritableMap::learnLength(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  length_ = static_cast<std::uint64_t>(st.st_size);
  lengthKnown_ = true;
  return true;
}

bool WritableMap::mapTo(int fd, std::uint64_t end) {
  if (end <= mapped_) return true;
  // Room to grow into: a table that gains records between its writes would
  // otherwise be mapped anew at each write past its old end. Stores stay
  // inside the file's length; pages past it are never touched.
  const std::uint64_t size = std::max<std::uint64_t>(length_, 2 * std::uint64_t{mapped_});
  unmap();
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return false;
  base_ = static_cast<char*>(p);
  mapped_ = size;
  return true;
}

bool WritableMap::reserve(int fd, std::uint64_t end) {
  if (!lengthKnown_ && !learnLength(fd)) return false;
  if (end > length_) {
    std::uint64_t want = std::max(end, length_ * 2);
    want = (want + kChunk - 1) / kChunk * kChunk;
    if (const int rc = ::posix_fallocate(fd, 0, static_cast<off_t>(want)); rc != 0) {
      errno = rc;
      return false;
    }
    length_ = want;
  }
  return mapTo(fd, end);
}

bool WritableMap::hooked(int fd, std::uint64_t offset, const void* data, std::size_t n) {
  writehook::run(fd, offset, data, n);
  if (const int err = writehook::failing(fd, offset, n); err != 0) {
    errno = err;
    return false;
  }
  return true;
}

bool WritableMap::write(int fd, std::uint64_t offset, const void* data, std::size_t n) {
  if (n >= kStoreLimit) {
    writehook::run(fd, offset, data, n);
    if (!writeInPages(fd, offset, data, n)) return false;
    if (lengthKnown_) length_ = std::max(length_, offset + n);
    return true;
  }
  if (!hooked(fd, offset, data, n) || !reserve(fd, offset + n)) return false;
  std::memcpy(base_ + offset, data, n);
  return true;
}

bool WritableMap::overwrite(int fd, std::uint64_t offset, const void* data, std::size_t n) {
  if (!hooked(fd, offset, data, n)) return false;
  // The file may have grown since its length was read (appends).
  if ((!lengthKnown_ || offset + n > length_) && !learnLength(fd)) return false;
  if (offset + n > length_) {
    errno = EINVAL;
    return false;
  }
  if (!mapTo(fd, offset + n)) return false;
  std::memcpy(base_ + offset, data, n);
  return true;
}

void WritableMap::cutTo(std::uint64_t length) {
  length_ = std::min(length_, length);
}

void WritableMap::unmap() {
  if (base_) ::munmap(base_, mapped_);
  base_ = nullptr;
  mapped_ = 0;
}

void WritableMap::reset() {
  unmap();
  lengthKnown_ = false;
}

}  // namespace xb
