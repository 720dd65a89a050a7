#include "xbase/FileMap.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

void FileMap::openWindow(std::size_t bytes, bool forward) {
  window_ = std::min(bytes, kLargestRead);
  forward_ = forward;
  windowRead_ = false;
}

void FileMap::closeWindow() {
  window_ = 0;
}

const char* FileMap::fetch(int fd, std::uint64_t offset, std::size_t n) {
  if (mapsNext() || n > kLargestRead) return grow(fd, offset + n) ? base_ + offset : nullptr;
  std::uint64_t from = offset;
  std::size_t want = n;
  if (window_ != 0) {
    if (windowRead_ && offset >= copyAt_ && offset + n <= copyAt_ + copy_.size())
      return copy_.data() + (offset - copyAt_);
    // What the last window brought did not serve this read: the reads do
    // not follow the file's order, so bring less with each call.
    if (windowRead_) window_ = std::max(n, window_ / 4);
    want = std::max(n, window_);
    if (!forward_) from = offset + n > want ? offset + n - want : 0;
    windowRead_ = true;
  }
  ++reads_;
  copy_.resize(want);
  std::size_t got = 0;
  const std::size_t needed = static_cast<std::size_t>(offset + n - from);
  while (got < want) {
    const ssize_t r = ::pread(fd, copy_.data() + got, want - got, static_cast<off_t>(from + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;  // an error, or the end of the file
    got += static_cast<std::size_t>(r);
  }
  if (got < needed) {
    windowRead_ = false;
    return nullptr;
  }
  copy_.resize(got);
  copyAt_ = from;
  return copy_.data() + (offset - from);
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
