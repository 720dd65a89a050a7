// Pack and zap: the table is rewritten without the removed records, the
// others keep their contents and order, and the memos stay reachable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TableTestSupport.h"
#include "TempDir.h"
#include "xbase/Codes.h"
#include "xbase/File.h"
#include "xbase/Journal.h"
#include "xbase/Table.h"

namespace {

using xb::Table;

// Each test starts with six records, R1 to R6, whose memos repeat their names and of which the
// even ones are marked deleted. The tests pack, zap or compress the memos, then walk the table and
// check that each remaining record still leads to its own memo text. Others look at what surrounds
// a rebuild: file sizes, leftover files, a held lock and the journal.
class TableRebuild : public ::testing::Test {
 protected:
  void SetUp() override {
    t = Table::create(engine, dir.file("ROWS.DBF"), {{"NAME", 'C', 4}, {"NOTE", 'M', 4}});
    ASSERT_NE(t, nullptr);
    for (int i = 1; i <= 6; ++i) {
      t->appendStart();
      t->field(0).assign("R" + std::to_string(i));
      t->field(1).assignMemo("note of R" + std::to_string(i));
      // The mark is set before the append, so records 2, 4 and 6 enter the file already deleted.
      if (i % 2 == 0) t->deleteRecord();
      ASSERT_EQ(t->append(), 0);
    }
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    // The walk does not pass over marked records, so an unpacked table yields all six names.
    for (int rc = t->top(); rc == 0; rc = t->skip()) {
      std::string n = t->field(0).text(), note;
      // Names come back padded to four places. For an all-blank name the search gives npos, which
      // plus 1 wraps to 0 and erases the whole text.
      n.erase(n.find_last_not_of(' ') + 1);
      EXPECT_EQ(t->field(1).memoText(note), 0);
      EXPECT_EQ(note, "note of " + n);
      out.push_back(n);
    }
    return out;
  }

  TempDir dir;
  RecordingEngine engine;
  Table* t = nullptr;
};

TEST_F(TableRebuild, PackDropsDeletedRecords) {
  ASSERT_EQ(t->pack(), 0);
  EXPECT_EQ(t->recordCount(), 3u);
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R3", "R5"}));
  const std::string path = t->path();
  const std::size_t hl = static_cast<std::size_t>(t->headerLength());
  ASSERT_EQ(t->close(), 0);
  const std::string bytes = fileBytes(path);
  EXPECT_EQ(u32At(bytes, 4), 3u);
  // A record takes 9 bytes: the delete mark, four for NAME and four for the memo reference.
  EXPECT_EQ(bytes.size(), hl + 3 * 9 + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
  // The two entries are the table and its memo file, so pack may leave no working file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(TableRebuild, ZapRemovesARangeOfRecords) {
  ASSERT_EQ(t->zap(2, 4), 0);
  // Zap goes by record number and not by delete mark: R3 goes though it is live, and R6 stays
  // though it is marked.
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R5", "R6"}));
  // An end beyond the last record is accepted; of 3 to 100 just record 3 exists.
  ASSERT_EQ(t->zap(3, 100), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"R1", "R5"}));
  ASSERT_EQ(t->zap(1, 2), 0);
  EXPECT_EQ(t->recordCount(), 0u);
  EXPECT_EQ(t->top(), xb::r4eof);
  EXPECT_EQ(t->zap(3, 2), xb::e4parm);
  EXPECT_EQ(t->zap(0, 2), xb::e4parm);
  // The table goes on normally afterwards.
  t->appendStart();
  t->field(0).assign("NEW");
  ASSERT_EQ(t->append(), 0);
  EXPECT_EQ(t->recordCount(), 1u);
}

TEST_F(TableRebuild, PackKeepsAFileLockAndTheMemoFile) {
  ASSERT_EQ(t->lockAll(), 0);
  const std::uint64_t memoSize = std::filesystem::file_size(t->memoPath());
  ASSERT_EQ(t->pack(), 0);
  EXPECT_TRUE(t->fileLocked());
  EXPECT_EQ(std::filesystem::file_size(t->memoPath()), memoSize) << "memos are left in place";
  engine.settings.lockAttempts = 1;
  Table* other = Table::open(engine, t->path());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->lockRecord(1), xb::r4locked) << "the new file is locked as the old one was";
  EXPECT_EQ(other->recordCount(), 3u);
  ASSERT_EQ(t->unlock(), 0);
  EXPECT_EQ(other->lockRecord(1), 0);
}

TEST_F(TableRebuild, MemoCompressionKeepsEveryLiveMemo) {
  // Storing each memo again leaves the old copies in the file, so the space used after the
  // 512-byte header doubles.
  for (int r = 1; r <= 6; ++r) {
    ASSERT_EQ(t->go(static_cast<std::uint32_t>(r)), 0);
    ASSERT_EQ(t->field(1).assignMemo("note of R" + std::to_string(r)), 0);
    ASSERT_EQ(t->write(), 0);
  }
  const std::uint64_t before = std::filesystem::file_size(t->memoPath());
  ASSERT_EQ(t->memoCompress(), 0);
  // Compression has to drop exactly the old half. If a memo took b bytes, the file would go from
  // 512 + 12b to 512 + 6b.
  EXPECT_EQ(std::filesystem::file_size(t->memoPath()), 512u + (before - 512) / 2);
  EXPECT_EQ(names().size(), 6u);
}

// Whether the table's journal was marked at each write of the table or its
// memo file.
std::string watchedTable;
std::vector<bool> markedAtWrites;
void watchWrites(int fd, std::uint64_t, const void*, std::size_t) {
  // The hook receives a descriptor, so the file's name is read from the link under /proc/self/fd.
  // Writes to files with other extensions are not counted.
  const auto file =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).extension().string();
  if (file == ".DBF" || file == ".FPT")
    markedAtWrites.push_back(xb::Journal::hotOnDisk(watchedTable));
}

// The rebuilt table has new descriptors: its changes still go through the
// journal (whose lock sits on the table's descriptor), memos included.
TEST_F(TableRebuild, ChangesAfterARebuildStayUnderTheJournal) {
  for (const bool compress : {false, true}) {
    ASSERT_EQ(compress ? t->memoCompress() : t->pack(), 0);
    ASSERT_EQ(t->go(1), 0);
    t->field(0).assign(compress ? "C1" : "P1");
    ASSERT_EQ(t->field(1).assignMemo(std::string(300, compress ? 'c' : 'p')), 0);
    watchedTable = t->path();
    markedAtWrites.clear();
    xb::writehook::set(watchWrites);
    const int rc = t->write();
    // The hook is taken off before the assertions, since a failing ASSERT leaves the test at once
    // and would keep it installed.
    xb::writehook::set(nullptr);
    ASSERT_EQ(rc, 0) << (compress ? "after memo compression" : "after pack");
    EXPECT_GE(markedAtWrites.size(), 2u) << "memo block and record";
    EXPECT_EQ(std::count(markedAtWrites.begin(), markedAtWrites.end(), false), 0);
    // Once the write has returned, the journal must no longer be marked.
    EXPECT_FALSE(xb::Journal::hotOnDisk(t->path()));
  }
  std::string note;
  ASSERT_EQ(t->go(1), 0);
  ASSERT_EQ(t->field(1).memoText(note), 0);
  EXPECT_EQ(note, std::string(300, 'c'));
}

}  // namespace
