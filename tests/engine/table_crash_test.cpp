// A process killed while appending leaves a table whose count is true and
// whose completed records are intact.
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "TempDir.h"
#include "XbaseChild.h"
#include "xbase/Table.h"

namespace {

using xb::Table;

TEST(TableCrash, KilledAppenderLeavesACorrectCount) {
  TempDir dir;
  RecordingEngine engine;
  Table* t = Table::create(engine, dir.file("LOG.DBF"), {{"NAME", 'C', 12}, {"N", 'N', 10}});
  ASSERT_NE(t, nullptr);
  const std::string path = t->path();
  const std::size_t headerLength = static_cast<std::size_t>(t->headerLength());
  ASSERT_EQ(t->close(), 0);

  // Several rounds, each killed at another moment of its append loop.
  long reported = 0;
  for (int round = 0; round < 4; ++round) {
    XbaseChild child({"append-forever", path});
    const long target = reported + 300 + round * 137;
    std::string line;
    while ((line = child.readLine()).size() > 0 && std::stol(line) < target) {
    }
    ASSERT_FALSE(line.empty()) << "the child stopped appending";
    child.killHard();
    // Lines already in the pipe are appends that completed.
    reported = std::stol(line);
    while (!(line = child.readLine(200)).empty()) reported = std::stol(line);

    const std::string before = fileBytes(path);
    t = Table::open(engine, path);
    ASSERT_NE(t, nullptr);
    const std::uint32_t count = t->recordCount();
    // One more append may have finished between its write and its report.
    EXPECT_GE(count, static_cast<std::uint32_t>(reported));
    EXPECT_LE(count, static_cast<std::uint32_t>(reported) + 1);
    EXPECT_EQ(count, (before.size() - headerLength) / 23) << "whole records only";
    std::uint32_t n = 0;
    for (int rc = t->top(); rc == 0; rc = t->skip()) {
      ++n;
      ASSERT_EQ(t->field(0).text(), ("REC" + std::to_string(n) + "        ").substr(0, 12));
      ASSERT_EQ(t->field(1).number(), n);
    }
    EXPECT_EQ(n, count);
    ASSERT_EQ(t->close(), 0);
    EXPECT_EQ(u32At(fileBytes(path), 4), count) << "the header count was repaired";
    reported = count;
  }
}

// With the append lock held the appends are gathered: a kill loses the
// gathered ones, and what reached the file is whole and counted.
TEST(TableCrash, KilledBulkAppenderLeavesWholeRecords) {
  TempDir dir;
  RecordingEngine engine;
  Table* t = Table::create(engine, dir.file("LOG.DBF"), {{"NAME", 'C', 12}, {"N", 'N', 10}});
  ASSERT_NE(t, nullptr);
  const std::string path = t->path();
  ASSERT_EQ(t->close(), 0);

  XbaseChild child({"append-forever", path, "bulk"});
  std::string line;
  while ((line = child.readLine()).size() > 0 && std::stol(line) < 40000) {
  }
  ASSERT_FALSE(line.empty());
  child.killHard();

  t = Table::open(engine, path);
  ASSERT_NE(t, nullptr);
  const std::uint32_t count = t->recordCount();
  EXPECT_GT(count, 0u) << "full buffers reached the file";
  EXPECT_LE(count, 40000u + 12000u);
  std::uint32_t n = 0;
  for (int rc = t->top(); rc == 0; rc = t->skip()) {
    ++n;
    ASSERT_EQ(t->field(1).number(), n);
  }
  EXPECT_EQ(n, count);
  ASSERT_EQ(t->close(), 0);
  EXPECT_EQ(u32At(fileBytes(path), 4), count);
}

}  // namespace
