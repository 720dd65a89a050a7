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
}  // namespace

bool WritableMap::reserve(int fd, std::uint64_t end) {
  if (!lengthKnown_) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    length_ = static_cast<std::uint64_t>(st.st_size);
    lengthKnown_ = true;
  }
  if (end > length_) {
    std::uint64_t want = std::max(end, length_ * 2);
    want = (want + kChunk - 1) / kChunk * kChunk;
    if (const int rc = ::posix_fallocate(fd, 0, static_cast<off_t>(want)); rc != 0) {
      errno = rc;
      return false;
    }
    length_ = want;
  }
  if (end > mapped_) {
    reset();
    void* p = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return false;
    base_ = static_cast<char*>(p);
    mapped_ = length_;
  }
  return true;
}

bool WritableMap::write(int fd, std::uint64_t offset, const void* data, std::size_t n) {
  writehook::run(fd, offset, data, n);
  if (const int err = writehook::failing(fd, offset, n); err != 0) {
    errno = err;
    return false;
  }
  if (!reserve(fd, offset + n)) return false;
  std::memcpy(base_ + offset, data, n);
  return true;
}

void WritableMap::cutTo(std::uint64_t length) {
  length_ = std::min(length_, length);
}

void WritableMap::reset() {
  if (base_) ::munmap(base_, mapped_);
  base_ = nullptr;
  mapped_ = 0;
}

}  // namespace xb
