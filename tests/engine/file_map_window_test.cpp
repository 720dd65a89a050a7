// A window of a file map inside a run of reads: reads within what one read
// call brought are served from it (as of that call), reads outside it and
// every read once it closes are read from the file again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TempDir.h"
#include "xbase/FileMap.h"

namespace xb {
namespace {

constexpr std::size_t kRecord = 100;

// Record k of the file holds its letter: lower case at first, upper case
// once the file was written again.
void fill(int fd, std::size_t records, bool upper) {
  std::string bytes;
  for (std::size_t k = 0; k < records; ++k)
    bytes.append(kRecord, static_cast<char>((upper ? 'A' : 'a') + k % 26));
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
}

struct Step {
  enum Kind { Read, Rewrite, Close } kind;
  std::uint64_t offset = 0;
  char seen = 0;  // 'o' the old bytes, 'n' the new ones, 'x' none (past the end)
};

struct Case {
  const char* name;
  std::size_t records;  // in the file
  std::size_t window;
  bool forward;
  std::vector<Step> steps;
};

TEST(FileMapWindow, ReadsInsideTheLastCopyAreServedAndOthersRead) {
  using S = Step;
  const std::vector<Case> cases = {
      {"forward",
       10,
       500,
       true,
       {{S::Read, 200, 'o'},
        {S::Rewrite},
        {S::Read, 300, 'o'},
        {S::Read, 600, 'o'},
        {S::Read, 700, 'n'}}},
      {"backward",
       10,
       500,
       false,
       {{S::Read, 700, 'o'}, {S::Rewrite}, {S::Read, 300, 'o'}, {S::Read, 200, 'n'}}},
      {"clipped at the end of the file",
       10,
       500,
       true,
       {{S::Read, 800, 'o'}, {S::Rewrite}, {S::Read, 900, 'o'}, {S::Read, 1000, 'x'}}},
      {"reads out of order bring less",
       30,
       800,
       true,
       {{S::Read, 0, 'o'},
        {S::Read, 2000, 'o'},
        {S::Rewrite},
        {S::Read, 2100, 'o'},
        {S::Read, 2300, 'n'}}},
      {"closed",
       10,
       1000,
       true,
       {{S::Read, 0, 'o'}, {S::Close}, {S::Rewrite}, {S::Read, 0, 'n'}, {S::Read, 500, 'n'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("T.DBF");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    fill(fd, c.records, false);
    FileMap map;
    map.openWindow(c.window, c.forward);
    for (const Step& s : c.steps) {
      if (s.kind == Step::Rewrite) {
        fill(fd, c.records, true);
      } else if (s.kind == Step::Close) {
        map.closeWindow();
      } else {
        SCOPED_TRACE("read at " + std::to_string(s.offset));
        const char* p = map.at(fd, s.offset, kRecord);
        if (s.seen == 'x') {
          EXPECT_EQ(p, nullptr);
          continue;
        }
        ASSERT_NE(p, nullptr);
        const char letter =
            static_cast<char>((s.seen == 'n' ? 'A' : 'a') + s.offset / kRecord % 26);
        EXPECT_EQ(std::string(p, kRecord), std::string(kRecord, letter));
      }
    }
    ::close(fd);
  }
}

}  // namespace
}  // namespace xb
