#include "xbase/FileMap.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace xb {

namespace {

// Room mapped past the end so that a growing file is rarely mapped again;
// only pages the file holds are ever touched.
constexpr std::uint64_t kSlack = 64u << 20;
// A larger piece is mapped at once rather than copied.
constexpr std::size_t kLargestRead = 64u << 10;

}  // namespace

void FileMap::reset() {
  unmap();
  reads_ = 0;
}

bool FileMap::mapsNext() const {
  return base_ || reads_ >= kReadsBeforeMap;
}

void FileMap::unmap() {
  if (base_) ::munmap(base_, length_);
  base_ = nullptr;
  length_ = 0;
  known_ = 0;
}

const char* FileMap::fetch(int fd, std::uint64_t offset, std::size_t n) {
  if (mapsNext() || n > kLargestRead) return grow(fd, offset + n) ? base_ + offset : nullptr;
  ++reads_;
  copy_.resize(n);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, copy_.data() + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return nullptr;
    got += static_cast<std::size_t>(r);
  }
  return copy_.data();
}

bool FileMap::grow(int fd, std::uint64_t end) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size < end) return false;
  if (size > length_) {
    unmap();
    const std::size_t length = static_cast<std::size_t>(size + kSlack);
    void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) return false;
    base_ = static_cast<char*>(p);
    length_ = length;
  }
  known_ = size;
  return true;
}

}  // namespace xb
