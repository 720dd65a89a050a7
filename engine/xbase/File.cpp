/*
 * Positional reads and writes on one owned descriptor, which is -1 while closed. Reads go through
 * one loop that retries interrupted and short transfers, and the exact read is built on its count.
 * Writes pass two process-wide test hooks and are then cut at 4096-byte page borders. Failures
 * come back as false or -1 with the reason in errno.
 */
#include "xbase/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace xb {

File& File::operator=(File&& o) noexcept {
  if (this != &o) {
    // The descriptor held so far is closed first, or it would leak; the self-check keeps it from
    // closing its own.
    close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

bool File::open(const std::string& path, bool writable) {
  close();
  fd_ = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  return fd_ >= 0;
}

bool File::createNew(const std::string& path) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::int64_t File::readSome(std::uint64_t offset, void* data, std::size_t n) const {
  auto* p = static_cast<char*>(data);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      // Bytes already read are not reported: an error after a partial read still gives -1.
      return -1;
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return static_cast<std::int64_t>(done);
}

bool File::readAt(std::uint64_t offset, void* data, std::size_t n) const {
  std::int64_t r = readSome(offset, data, n);
  // Reaching the end of the file sets no errno, so a short read gets one here.
  if (r >= 0 && static_cast<std::size_t>(r) != n) errno = EIO;
  return r >= 0 && static_cast<std::size_t>(r) == n;
}

namespace writehook {
namespace {
Hook current = nullptr;
Failure failure = nullptr;
}  // namespace
void set(Hook hook) {
  current = hook;
}
void run(int fd, std::uint64_t offset, const void* data, std::size_t n) {
  if (current) current(fd, offset, data, n);
}
void setFailure(Failure f) {
  failure = f;
}
int failing(int fd, std::uint64_t offset, std::size_t n) {
  return failure ? failure(fd, offset, n) : 0;
}
}  // namespace writehook

bool writeInPages(int fd, std::uint64_t offset, const void* data, std::size_t n) {
  if (const int err = writehook::failing(fd, offset, n); err != 0) {
    errno = err;
    return false;
  }
  constexpr std::uint64_t kPage = 4096;
  const auto* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < n) {
    const std::uint64_t at = offset + done;
    // Up to the next page border: 200 bytes at offset 4000 go as 96, then 104 at 4096. After a
    // short write the piece is worked out again from the new position.
    const std::size_t piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(n - done, kPage - at % kPage));
    const ssize_t r = ::pwrite(fd, p + done, piece, static_cast<off_t>(at));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      if (r == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(r);
  }
  return true;
}

bool File::writeAt(std::uint64_t offset, const void* data, std::size_t n) const {
  // Runs before the failure check in writeInPages, so the hook sees writes that are then refused
  // too.
  writehook::run(fd_, offset, data, n);
  return writeInPages(fd_, offset, data, n);
}

std::int64_t File::size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool File::truncate(std::uint64_t length) const {
  return ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

bool File::sync() const {
  return ::fsync(fd_) == 0;
}

}  // namespace xb
