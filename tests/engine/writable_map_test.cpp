// Stores through a writable mapping in place of write calls: overwrites stay
// inside the file (whose length others count records by) and see it grow.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TempDir.h"
#include "xbase/WritableMap.h"

namespace xb {
namespace {

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WritableMap, OverwriteStaysInsideTheFileAndFollowsItsGrowth) {
  TempDir dir;
  const std::string path = dir.file("T.DBF");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, "0123456789", 10, 0), 10);
  WritableMap map;

  ASSERT_TRUE(map.overwrite(fd, 2, "ab", 2));
  EXPECT_EQ(bytesOf(path), "01ab456789") << "a store is in the file at once";
  // Past the end, or across it: refused, and the file keeps its length.
  for (std::uint64_t at : {9u, 10u, 4096u}) {
    errno = 0;
    EXPECT_FALSE(map.overwrite(fd, at, "xy", 2)) << at;
    EXPECT_EQ(errno, EINVAL) << at;
  }
  EXPECT_EQ(std::filesystem::file_size(path), 10u);

  // Records another writer appended since the length was read.
  const std::string more(8192, 'r');
  ASSERT_EQ(::pwrite(fd, more.data(), more.size(), 10), static_cast<ssize_t>(more.size()));
  ASSERT_TRUE(map.overwrite(fd, 8190, "XY", 2));
  const std::string now = bytesOf(path);
  ASSERT_EQ(now.size(), 10u + more.size());
  EXPECT_EQ(now.substr(8188, 6), "rrXYrr");
  EXPECT_EQ(now.substr(0, 10), "01ab456789");
  // Growth into the room mapped past the old end: the store lands, and
  // past the new end it is still refused.
  for (int round = 0; round < 3; ++round) {
    const auto end = static_cast<off_t>(std::filesystem::file_size(path));
    ASSERT_EQ(::pwrite(fd, more.data(), 3000, end), 3000);
    ASSERT_TRUE(map.overwrite(fd, static_cast<std::uint64_t>(end) + 2990, "Z", 1)) << round;
    EXPECT_EQ(bytesOf(path)[static_cast<std::size_t>(end) + 2990], 'Z') << round;
    EXPECT_FALSE(map.overwrite(fd, static_cast<std::uint64_t>(end) + 3000, "Z", 1)) << round;
  }

  // A file replaced by a shorter one: after reset the length is read anew.
  map.reset();
  ASSERT_EQ(::ftruncate(fd, 10), 0);
  EXPECT_FALSE(map.overwrite(fd, 8190, "XY", 2));
  EXPECT_EQ(std::filesystem::file_size(path), 10u);
  ::close(fd);
}

}  // namespace
}  // namespace xb
