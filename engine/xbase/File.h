#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace xb {

// An open file descriptor that closes itself. Reads and writes are positional
// (pread/pwrite) and complete: a short transfer is retried until done, so
// callers only see "all of it" or a failure with errno set.
class File {
 public:
  File() = default;
  explicit File(int fd) : fd_(fd) {}
  ~File() { close(); }
  File(File&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  File& operator=(File&& o) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file; false with errno set on failure.
  bool open(const std::string& path, bool writable);
  // Creates a new file that must not exist yet (O_EXCL).
  bool createNew(const std::string& path);

  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void close();

  // Reads up to n bytes at offset; answers the count (less at end of file),
  // or -1 on failure.
  std::int64_t readSome(std::uint64_t offset, void* data, std::size_t n) const;
  // Reads exactly n bytes; false when the file is shorter or on failure.
  bool readAt(std::uint64_t offset, void* data, std::size_t n) const;
  bool writeAt(std::uint64_t offset, const void* data, std::size_t n) const;
  // File length, -1 on failure.
  std::int64_t size() const;
  bool truncate(std::uint64_t length) const;
  bool sync() const;

 private:
  int fd_ = -1;
};

// Writes all n bytes at offset, each piece inside one 4 KB page of the file:
// the system's cache then holds our files in single pages, so that a later
// change of one record or index page copies into a page rather than walking
// a large block a long write made (which costs more the larger the file).
// False with errno set on failure.
bool writeInPages(int fd, std::uint64_t offset, const void* data, std::size_t n);

// Test seam for crash tests: a hook run before every write to a table,
// memo, index or journal file. It may write part of the data itself and end
// the process there, as a kill between two pages of a write does.
namespace writehook {
using Hook = void (*)(int fd, std::uint64_t offset, const void* data, std::size_t n);
void set(Hook hook);
void run(int fd, std::uint64_t offset, const void* data, std::size_t n);
// Test seam for write errors (a failing or full disk): answers the errno
// value the write fails with, before any byte of it is written, or 0.
using Failure = int (*)(int fd, std::uint64_t offset, std::size_t n);
void setFailure(Failure failure);
int failing(int fd, std::uint64_t offset, std::size_t n);
}  // namespace writehook

}  // namespace xb
