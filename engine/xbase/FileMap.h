#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace xb {

// A read-only shared mapping of an open file, grown when the file grows.
// Writes made by anyone through any descriptor show in it at once (the
// system keeps one copy of the file's pages), so reads from it are current
// without a system call each.
//
// A mapping costs far more to make, first touch and unmap than a read call
// (page-table work, dear on virtual machines), so the first reads are read
// calls into a buffer, just as current; the file is mapped once enough reads
// came to pay for it. A table opened to read a few records never maps.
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
  // the file does not hold them all (or cannot be read). Valid until the
  // next call of at() or reset().
  const char* at(int fd, std::uint64_t offset, std::size_t n) {
    if (offset + n <= known_) return base_ + offset;
    return fetch(fd, offset, n);
  }
  // Forgets the mapping (the file was replaced or closed).
  void reset();
  // Inside a run of reads that counts as one (see ReadRun): a read call
  // brings up to `bytes` from the asked offset on (backwards: up to the end
  // of what was asked), and reads that fall inside them are served from
  // that copy until the window closes. Outside a window every read is read.
  void openWindow(std::size_t bytes, bool forward);
  void closeWindow();
  // Whether the next at() beyond what is known maps the file rather than
  // reading it.
  bool mapsNext() const;
  // Read calls made before the file is mapped: a mapping with its first
  // touches and its unmapping costs about as much as this many reads.
  static constexpr unsigned kReadsBeforeMap = 64;

 private:
  const char* fetch(int fd, std::uint64_t offset, std::size_t n);
  bool grow(int fd, std::uint64_t end);
  void unmap();

  char* base_ = nullptr;
  std::size_t length_ = 0;    // mapped, may reach past the file's end
  std::uint64_t known_ = 0;   // file length when last looked at
  unsigned reads_ = 0;        // read calls made instead of mapping
  std::string copy_;          // what the last read call brought
  std::uint64_t copyAt_ = 0;  // its offset in the file
  std::size_t window_ = 0;    // 0: no window open
  bool forward_ = true;
  bool windowRead_ = false;  // a read call of this window brought a copy
};

}  // namespace xb
