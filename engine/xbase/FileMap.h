#pragma once
#include <cstddef>
#include <cstdint>

namespace xb {

// A read-only shared mapping of an open file, grown when the file grows.
// Writes made by anyone through any descriptor show in it at once (the
// system keeps one copy of the file's pages), so reads from it are current
// without a system call each.
//
// The file must not shrink while mapped: touching a page past its end kills
// the process. Our tables never shrink in place (pack and zap write a new
// file and rename it over the old one); a table must not be truncated in
// place by another program while we have it open.
class FileMap {
 public:
  FileMap() = default;
  ~FileMap() { reset(); }
  FileMap(const FileMap&) = delete;
  FileMap& operator=(const FileMap&) = delete;

  // The bytes [offset, offset + n) of the file behind fd, or nullptr when
  // the file does not hold them all (or cannot be mapped).
  const char* at(int fd, std::uint64_t offset, std::size_t n) {
    if (offset + n <= known_) return base_ + offset;
    return grow(fd, offset + n) ? base_ + offset : nullptr;
  }
  // Forgets the mapping (the file was replaced or closed).
  void reset();

 private:
  bool grow(int fd, std::uint64_t end);

  char* base_ = nullptr;
  std::size_t length_ = 0;   // mapped, may reach past the file's end
  std::uint64_t known_ = 0;  // file length when last looked at
};

}  // namespace xb
