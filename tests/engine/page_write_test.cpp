// Writes go out in pieces that keep to the file's 4 KB pages: whatever the
// start and length, the bytes land where asked and nothing around them moves.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TempDir.h"
#include "xbase/File.h"
#include "xbase/IndexPageFile.h"

namespace {

std::string fileBytes(const std::string& path) {
  xb::File f;
  EXPECT_TRUE(f.open(path, false));
  std::string bytes(static_cast<std::size_t>(f.size()), '\0');
  EXPECT_TRUE(f.readAt(0, bytes.data(), bytes.size()));
  return bytes;
}

std::string pattern(std::size_t n, int seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed) % 251);
  return s;
}

TEST(PageWrite, RunsOfAnyStartAndLengthLandWholeAndLeaveTheirNeighbours) {
  struct Case {
    std::uint64_t offset;
    std::size_t n;
  };
  const Case cases[] = {
      {0, 0},            // nothing
      {100, 50},         // inside one page
      {4000, 200},       // across one boundary
      {4096, 4096},      // exactly one page
      {3000, 3 * 4096},  // across several, ending inside a page
      {5000, 11384},     // ending on a boundary (16384)
      {20000, 4000},     // past the end: the file grows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    TempDir dir;
    const std::string path = dir.file("F.DBF");
    xb::File f;
    ASSERT_TRUE(f.createNew(path));
    std::string expected = pattern(6 * 4096, 1);
    ASSERT_TRUE(f.writeAt(0, expected.data(), expected.size()));
    const std::string run = pattern(c.n, 7);
    ASSERT_TRUE(f.writeAt(c.offset, run.data(), run.size()));
    if (c.offset + c.n > expected.size()) expected.resize(c.offset + c.n);
    expected.replace(c.offset, c.n, run);
    EXPECT_EQ(fileBytes(path), expected);
  }
}

// Changed index pages next to each other go out as one run; a run that
// crosses a 4 KB boundary keeps the unchanged pages around it as they were.
TEST(PageWrite, IndexPagesChangedAcrossABlockBoundaryKeepTheirNeighbours) {
  TempDir dir;
  const std::string path = dir.file("I.CDX");
  constexpr std::uint32_t kPage = xb::IndexPageFile::kPageSize;
  const xb::LockPolicy policy;
  std::string expected;
  {
    xb::IndexPageFile pages;
    std::string error;
    ASSERT_EQ(pages.create(path, error), 0) << error;
    ASSERT_EQ(pages.holdWrite(policy), 0);
    ASSERT_EQ(pages.allocateAtEnd(20), 0u);
    for (std::uint32_t i = 0; i < 20; ++i)
      std::memset(pages.writablePage(i * kPage), 'a' + static_cast<int>(i), kPage);
    pages.release();
    expected = fileBytes(path);
    ASSERT_EQ(expected.size(), 20u * kPage);

    ASSERT_EQ(pages.holdWrite(policy), 0);
    // Pages 6..9 straddle 4096 bytes; page 15 stands alone.
    for (std::uint32_t i : {6u, 7u, 8u, 9u, 15u})
      std::memset(pages.writablePage(i * kPage), 'A' + static_cast<int>(i), kPage);
    pages.release();
  }
  for (std::uint32_t i : {6u, 7u, 8u, 9u, 15u})
    expected.replace(i * kPage, kPage, kPage, static_cast<char>('A' + i));
  const std::string now = fileBytes(path);
  ASSERT_EQ(now.size(), expected.size());
  // Page 0 carries the change counter the commit bumps.
  EXPECT_EQ(now.substr(kPage), expected.substr(kPage));
}

}  // namespace
