#include "xbase/FileMap.h"

#include <sys/mman.h>
#include <sys/stat.h>

namespace xb {

namespace {

// Room mapped past the end so that a growing file is rarely mapped again;
// only pages the file holds are ever touched.
constexpr std::uint64_t kSlack = 64u << 20;

}  // namespace

void FileMap::reset() {
  if (base_) ::munmap(base_, length_);
  base_ = nullptr;
  length_ = 0;
  known_ = 0;
}

bool FileMap::grow(int fd, std::uint64_t end) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size < end) return false;
  if (size > length_) {
    reset();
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
