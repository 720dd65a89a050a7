// Memo texts in .FPT files: sizes around the block size, rewrites, reopening,
// compression, the 10-digit pointers of older tables, and two processes
// writing memos at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "TableTestSupport.h"
#include "RunCommand.h"
#include "TempDir.h"
#include "XbaseChild.h"
#include "xbase/Codes.h"
#include "xbase/Table.h"

namespace {

using xb::Table;

// Reads four bytes with the most significant first, as the memo file stores its numbers. The table
// file's numbers are read with u32At and u16At instead. Bytes 0, 0, 0, 56 give 56.
unsigned be32(const std::string& s, std::size_t i) {
  return byteAt(s, i) << 24 | byteAt(s, i + 1) << 16 | byteAt(s, i + 2) << 8 | byteAt(s, i + 3);
}


// Tests share a table with a 10-byte name and a 4-byte memo pointer. With the deletion mark in
// front, a record takes 1 + 10 + 4 = 15 bytes and its pointer starts at byte 11, which the offsets
// in the size test rely on.
class MemoRoundTrip : public ::testing::Test {
 protected:
  Table* makeTable() {
    return Table::create(engine, dir.file("NOTES.DBF"), {{"NAME", 'C', 10}, {"NOTE", 'M', 4}});
  }
  // A failed appendStart is passed on before any field is touched. The memo text is assigned
  // before append(), so that the new record is stored with its pointer.
  int appendMemo(Table* t, const std::string& name, const std::string& text) {
    if (int rc = t->appendStart(); rc != 0) return rc;
    t->field(0).assign(name);
    t->field(1).assignMemo(text);
    return t->append();
  }

  TempDir dir;
  RecordingEngine engine;
};

TEST_F(MemoRoundTrip, SizesAroundTheBlockSurviveReopening) {
  Table* t = makeTable();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tableFlags() & 0x02, 0x02) << "memo flag of the 0x30 form";
  const std::string big5 = "\xB3\x5C\xA5\x5C\xA4\xA4\xA4\xE5";
  const std::vector<std::string> texts = {
      "",                    // no block at all
      std::string(56, 'a'),  // exactly one 64-byte block with its 8-byte head
      std::string(57, 'b'),  // just over: two blocks
      std::string(5000, 'c') + big5,
      big5,
  };
  for (std::size_t i = 0; i < texts.size(); ++i)
    ASSERT_EQ(appendMemo(t, "R" + std::to_string(i), texts[i]), 0);
  const std::string dbf = t->path(), fpt = t->memoPath();
  ASSERT_EQ(t->close(), 0);

  const std::string memo = fileBytes(fpt);
  // The file's head takes 512 bytes, or 8 blocks of 64. Each text adds its 8-byte head and is
  // rounded up: 5000 + 8 + 8 = 5016 bytes need 79 blocks, and the empty text needs none. The next
  // free block is therefore 91.
  EXPECT_EQ(be32(memo, 0), 8u + 0 + 1 + 2 + 79 + 1) << "next free block";
  EXPECT_EQ(byteAt(memo, 6) << 8 | byteAt(memo, 7), 64u) << "block size";
  EXPECT_EQ(memo.size(), (8u + 1 + 2 + 79 + 1) * 64);
  EXPECT_EQ(be32(memo, 512), 1u) << "text block";
  EXPECT_EQ(be32(memo, 516), 56u);
  const std::string table = fileBytes(dbf);
  // The table header holds its own length at byte 8, which is where the first record begins.
  const std::size_t first = u16At(table, 8);
  EXPECT_EQ(u32At(table, first + 11), 0u) << "empty memo: no pointer";
  EXPECT_EQ(u32At(table, first + 15 + 11), 8u);
  // The 56-byte text fills block 8 alone, so the 57-byte one starts at block 9.
  EXPECT_EQ(u32At(table, first + 2 * 15 + 11), 9u);

  t = Table::open(engine, dbf);
  ASSERT_NE(t, nullptr);
  std::size_t i = 0;
  for (int rc = t->top(); rc == 0; rc = t->skip(), ++i) {
    std::string text;
    ASSERT_EQ(t->field(1).memoText(text), 0);
    EXPECT_EQ(text, texts[i]) << i;
    EXPECT_EQ(t->field(1).memoLength(), static_cast<long>(texts[i].size()));
    EXPECT_EQ(t->fieldValue(1).text, texts[i]);
  }
  // Without this check, a walk that ended early would pass unnoticed.
  EXPECT_EQ(i, texts.size());
}

TEST_F(MemoRoundTrip, RewriteAppendsAndCompressionReclaims) {
  Table* t = makeTable();
  ASSERT_EQ(appendMemo(t, "A", "short"), 0);
  ASSERT_EQ(appendMemo(t, "B", std::string(300, 'x')), 0);
  // At this point "short" takes one block and the 300 characters take five, since 308 bytes round
  // up to 320.
  const std::uint64_t before = std::filesystem::file_size(t->memoPath());

  ASSERT_EQ(t->go(1), 0);
  std::string old;
  ASSERT_EQ(t->field(1).memoText(old), 0);  // reads the end of the memo file
  EXPECT_EQ(old, "short");
  ASSERT_EQ(t->field(1).assignMemo(std::string(200, 'y')), 0);
  std::string pending;
  ASSERT_EQ(t->field(1).memoText(pending), 0);
  EXPECT_EQ(pending, std::string(200, 'y')) << "the new text is seen before it is written";
  ASSERT_EQ(t->write(), 0);
  const std::uint64_t grown = std::filesystem::file_size(t->memoPath());
  EXPECT_EQ(grown, before + 4 * 64) << "the new text takes new blocks at the end";
  std::string written;
  ASSERT_EQ(t->field(1).memoText(written), 0);
  EXPECT_EQ(written, std::string(200, 'y'));

  // Compression drops the one block of the replaced "short". The 200 characters keep four blocks
  // and the 300 keep five.
  ASSERT_EQ(t->memoCompress(), 0);
  EXPECT_EQ(std::filesystem::file_size(t->memoPath()), 512u + 4 * 64 + 5 * 64);
  const std::string dbf = t->path();
  ASSERT_EQ(t->close(), 0);

  // Before compression the new text lay in blocks 14 to 17, but the file now ends after block 16.
  // It can be read back only if the pointer in the table was changed along with the move.
  t = Table::open(engine, dbf);
  ASSERT_EQ(t->go(1), 0);
  std::string text;
  ASSERT_EQ(t->field(1).memoText(text), 0);
  EXPECT_EQ(text, std::string(200, 'y'));
  ASSERT_EQ(t->go(2), 0);
  ASSERT_EQ(t->field(1).memoText(text), 0);
  EXPECT_EQ(text, std::string(300, 'x'));
  // Blanking a memo drops the pointer.
  ASSERT_EQ(t->field(1).blank(), 0);
  ASSERT_EQ(t->write(), 0);
  EXPECT_EQ(t->field(1).memoLength(), 0);
}

// The memo table written by another engine: 0xF5, 10-digit pointers.
// Debian's dbf_dump reads the same texts (deleted records left out).
TEST_F(MemoRoundTrip, ForeignMemosReadAsAnotherReaderSeesThem) {
  const std::string src = std::string(TEMPLE_FOREIGN_FIXTURES_DIR) + "/MISC.DBF";
  if (!std::filesystem::exists(src)) GTEST_SKIP() << "no foreign fixtures";
  std::filesystem::copy_file(src, dir.file("MISC.DBF"));
  std::filesystem::copy_file(std::string(TEMPLE_FOREIGN_FIXTURES_DIR) + "/MISC.FPT",
                             dir.file("MISC.FPT"));
  // The copies may carry over read-only permissions from the fixtures, and this test writes to
  // both files and their directory.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  for (const char* f : {"MISC.DBF", "MISC.FPT"})
    std::filesystem::permissions(
        dir.file(f), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The lower-case name has to find MISC.DBF, even where file names are case-sensitive.
  Table* t = Table::open(engine, dir.file("misc.dbf"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->version(), 0xF5);
  EXPECT_EQ(t->field("NOTE")->length(), 10);

  std::vector<std::string> ours;
  long longest = 0;
  for (int rc = t->top(); rc == 0; rc = t->skip()) {
    std::string text;
    ASSERT_EQ(t->field("NOTE")->memoText(text), 0) << t->recordNumber();
    // Deleted records count towards the longest memo, but their texts are kept out of the list
    // because dbf_dump leaves them out.
    longest = std::max(longest, t->field("NOTE")->memoLength());
    if (!t->deleted()) ours.push_back(text);
  }
  EXPECT_GT(longest, 1000);

  // A new memo in the old table gets a 10-digit pointer and reads back.
  ASSERT_EQ(t->go(1), 0);
  ASSERT_EQ(t->field("NOTE")->assignMemo("new text"), 0);
  ASSERT_EQ(t->write(), 0);
  // The pointer is right-aligned in its ten characters: six blanks, then a block number of four
  // digits.
  EXPECT_EQ(t->field("NOTE")->bytes().find_first_not_of(' '), 6u);
  // The first text in the list belongs to record 1 only as long as that record is not deleted.
  ours[0] = "new text";
  ASSERT_EQ(t->close(), 0);

  if (!std::filesystem::exists("/usr/bin/dbf_dump")) GTEST_SKIP() << "dbf_dump not installed";
  std::string dump =
      runCommand("dbf_dump --fields NOTE --rs '\x01' '" + dir.file("MISC.DBF") + "' 2>/dev/null");
  std::vector<std::string> theirs;
  // Memo texts may contain line breaks, so byte 1 ends each record in the dump instead. Whatever
  // follows the last one is ignored.
  for (std::size_t pos = 0, end; (end = dump.find('\x01', pos)) != std::string::npos; pos = end + 1)
    theirs.push_back(dump.substr(pos, end - pos));
  ASSERT_EQ(theirs.size(), ours.size());
  for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(theirs[i], ours[i]) << i;
}

TEST_F(MemoRoundTrip, TwoProcessesNeverGetTheSameBlock) {
  Table* t = makeTable();
  ASSERT_NE(t, nullptr);
  const std::string path = t->path();
  ASSERT_EQ(t->close(), 0);
  XbaseChild a({"append-memo", path, "150", "A"});
  XbaseChild b({"append-memo", path, "150", "B"});
  EXPECT_EQ(a.readLine(), "done");
  EXPECT_EQ(b.readLine(), "done");

  t = Table::open(engine, path);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->recordCount(), 300u);
  for (int rc = t->top(); rc == 0; rc = t->skip()) {
    std::string name = t->field(0).text(), text;
    // The name comes back padded to ten characters. The blanks must go before memoFor can rebuild
    // the text expected for it. Had two records been given the same block, at least one would show
    // the wrong text.
    name.erase(name.find_last_not_of(' ') + 1);
    ASSERT_EQ(t->field(1).memoText(text), 0);
    EXPECT_EQ(text, XbaseChild::memoFor(name)) << name;
  }
}

TEST_F(MemoRoundTrip, MemosGatheredUnderTheAppendLockWaitForNobody) {
  Table* t = makeTable();
  // This memo is stored before the append lock is taken, so the other process has a finished
  // record 1 to edit.
  ASSERT_EQ(appendMemo(t, "R0", "first"), 0);
  ASSERT_EQ(t->lockAppend(), 0);
  for (int i = 1; i <= 50; ++i)
    ASSERT_EQ(appendMemo(t, "R" + std::to_string(i), XbaseChild::memoFor(std::to_string(i))), 0);
  // Gathered memos read back before they reach the file.
  ASSERT_EQ(t->go(31), 0);
  std::string text;
  // R0 is record 1, so record 31 holds R30 and the text made for "30".
  ASSERT_EQ(t->field(1).memoText(text), 0);
  EXPECT_EQ(text, XbaseChild::memoFor("30"));
  EXPECT_EQ(t->field(1).memoLength(), static_cast<long>(text.size()));

  // Another process editing a memo waits for the memo lock we hold ...
  XbaseChild editor({"write-memo", t->path(), "1", "NOTE", "edited"});
  // An empty answer means that the editor printed nothing within the time limit, so it is still
  // waiting.
  EXPECT_EQ(editor.readLine(300), "");
  // ... and gets its own blocks once we let go.
  ASSERT_EQ(t->unlock(), 0);
  EXPECT_EQ(editor.readLine(), "0");

  // The other process changed record 1 meanwhile, so the table is refreshed before the walk
  // compares texts.
  ASSERT_EQ(t->refresh(), 0);
  int n = 0;
  for (int rc = t->top(); rc == 0; rc = t->skip(), ++n) {
    ASSERT_EQ(t->field(1).memoText(text), 0);
    EXPECT_EQ(text, n == 0 ? "edited" : XbaseChild::memoFor(std::to_string(n))) << n;
  }
  // One record from before the lock and fifty from under it.
  EXPECT_EQ(n, 51);
}

}  // namespace
