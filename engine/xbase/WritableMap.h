#pragma once
#include <cstddef>
#include <cstdint>

namespace xb {

// A writable shared mapping of a file that one writer at a time fills (the
// journal, under its lock), or whose bytes it overwrites in place (records
// of a table). A store through it is in the system's copy of the file at
// once, as a write call would put it there: a process killed after the
// store has made the write, one killed during it tore it. Only a power loss
// is not covered (durable journals write and sync instead).
//
// Room is reserved on the disk (posix_fallocate) before a page is stored
// to, so a full disk is an error of write and never a fault on a store.
// The file must not be cut by anyone else while the writer works; what it
// knows of the length is forgotten at each change (forgetLength), when
// another writer may have cut it meanwhile.
class WritableMap {
 public:
  WritableMap() = default;
  ~WritableMap() { reset(); }
  WritableMap(const WritableMap&) = delete;
  WritableMap& operator=(const WritableMap&) = delete;

  // Writes n bytes at offset (long ones by write calls); false with errno
  // set.
  bool write(int fd, std::uint64_t offset, const void* data, std::size_t n);
  // Writes n bytes that lie inside the file, which it never grows (others
  // count a table's records by its length); false with errno set, EINVAL
  // past the end. The blocks there are the file's already: a store needs
  // no new room.
  bool overwrite(int fd, std::uint64_t offset, const void* data, std::size_t n);
  // The file was cut to `length` by this writer.
  void cutTo(std::uint64_t length);
  void forgetLength() { lengthKnown_ = false; }
  // Unmaps and forgets the length (the file is closed or replaced).
  void reset();

 private:
  bool reserve(int fd, std::uint64_t end);
  bool learnLength(int fd);
  bool mapTo(int fd, std::uint64_t end);
  void unmap();
  // The test seam of write calls, which stores pass through as well.
  static bool hooked(int fd, std::uint64_t offset, const void* data, std::size_t n);

  char* base_ = nullptr;
  std::size_t mapped_ = 0;
  std::uint64_t length_ = 0;  // of the file, when lengthKnown_
  bool lengthKnown_ = false;
};

}  // namespace xb
