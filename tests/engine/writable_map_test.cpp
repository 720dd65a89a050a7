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
#include "xbase/File.h"
#include "xbase/WritableMap.h"

namespace xb {
namespace {

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A new file of the scratch folder, opened to read and write.
int makeFile(const TempDir& dir, const char* name, std::string& path) {
  path = dir.file(name);
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

TEST(WritableMap, OverwriteStaysInsideTheFileAndFollowsItsGrowth) {
  TempDir dir;
  std::string path;
  const int fd = makeFile(dir, "T.DBF", path);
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

// A journal of a bulk run takes long writes between short ones: the long
// ones go by write calls, the short ones into the mapping, and each must
// see the other's bytes where they meet, also after a cut and across the
// mapped room.
TEST(WritableMap, LongAndShortWritesLandTogether) {
  TempDir dir;
  std::string path;
  const int fd = makeFile(dir, "T.JNL", path);
  ASSERT_GE(fd, 0);
  WritableMap map;
  std::string expect;
  auto put = [&](std::uint64_t at, const std::string& bytes) {
    ASSERT_TRUE(map.write(fd, at, bytes.data(), bytes.size())) << at << " " << bytes.size();
    if (expect.size() < at + bytes.size()) expect.resize(at + bytes.size(), '\0');
    expect.replace(at, bytes.size(), bytes);
  };
  put(0, "head");
  put(4, std::string(200000, 'L'));      // past the mapped room
  put(100, "short");                     // into the long write's bytes
  put(200004, "tail");                   // right after it
  put(150000, std::string(70000, 'M'));  // over both, past the end
  put(220004, "z");
  const std::string now = bytesOf(path);
  ASSERT_GE(now.size(), expect.size());
  EXPECT_EQ(now.substr(0, expect.size()), expect);

  // Cut back (a commit), then written again from the start.
  ASSERT_EQ(::ftruncate(fd, 16), 0);
  map.cutTo(16);
  expect.resize(16);
  put(16, std::string(100000, 'N'));
  put(16 + 100000, "end");
  EXPECT_EQ(bytesOf(path).substr(0, expect.size()), expect);
  ::close(fd);
}

// A long write refused by the disk writes nothing and says why.
TEST(WritableMap, LongWriteFailureWritesNothing) {
  TempDir dir;
  std::string path;
  const int fd = makeFile(dir, "T.JNL", path);
  ASSERT_GE(fd, 0);
  WritableMap map;
  ASSERT_TRUE(map.write(fd, 0, "head", 4));
  writehook::setFailure([](int, std::uint64_t, std::size_t) { return ENOSPC; });
  const std::string big(100000, 'L');
  errno = 0;
  EXPECT_FALSE(map.write(fd, 4, big.data(), big.size()));
  EXPECT_EQ(errno, ENOSPC);
  writehook::setFailure(nullptr);
  EXPECT_EQ(bytesOf(path).substr(0, 4), "head");
  EXPECT_EQ(bytesOf(path).find('L'), std::string::npos);
  ::close(fd);
}

}  // namespace
}  // namespace xb
