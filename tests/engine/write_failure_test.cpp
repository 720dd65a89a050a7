// A write that fails part way through a change (a failing or full disk):
// the change is put back from the journal and the error reported, so the
// table and its tags stay as they were; writes reported done before it
// under the file lock stay.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "IndexTableFixture.h"
#include "xbase/File.h"
#include "xbase/Journal.h"

namespace xb {
namespace {

using xbtest::putRecord;

// Fails the n-th write (from 1) to files with this extension ("*": any).
std::string failingExtension;
int writesLeft = 0;

int failChosenWrite(int fd, std::uint64_t, std::size_t) {
  if (failingExtension.empty()) return 0;
  const std::string ext =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd)).extension().string();
  if ((ext != failingExtension && failingExtension != "*") || --writesLeft > 0) return 0;
  failingExtension.clear();
  return EIO;
}

class WriteFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.settings.lockDelay = 1;
    table = Table::create(engine, scratch.file("ROADS.DBF"), xbtest::roadFields());
    ASSERT_NE(table, nullptr);
    indexes = std::make_unique<TableIndexes>(*table);
    ASSERT_NE(indexes->create("", xbtest::roadTags()), nullptr);
    const char* rows[][2] = {{"TPE", "B"}, {"TPE", "A"}, {"KHH", "C"}, {"TNN", "Z"}};
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(table->appendStart(), 0);
      putRecord(*table, rows[i][0], rows[i][1], 10.5 * i, 2460000 + i);
      ASSERT_EQ(table->append(), 0);
    }
    ASSERT_EQ(table->flush(), 0);
    writehook::setFailure(failChosenWrite);
  }
  void TearDown() override {
    writehook::setFailure(nullptr);
    failingExtension.clear();
  }
  void failWrite(const char* extension, int nth) {
    failingExtension = extension;
    writesLeft = nth;
  }
  // Gives record `recno` a new road (a new key in every CTY+ROAD tag).
  int rename(std::uint32_t recno, const char* road) {
    if (int rc = table->go(recno); rc != 0) return rc;
    table->field(1).assign(road);
    return table->write();
  }
  void reopen(bool durable) {
    const std::string path = table->path();
    indexes.reset();
    ASSERT_EQ(table->close(), 0);
    engine.settings.durable = durable;
    table = Table::open(engine, path);
    ASSERT_NE(table, nullptr);
    indexes = std::make_unique<TableIndexes>(*table);
    ASSERT_EQ(indexes->openProduction(), 0);
  }
  int append(const std::string& road) {
    if (int rc = table->appendStart(); rc != 0) return rc;
    putRecord(*table, "NEW", road, 1.5, 2460100);
    return table->append();
  }
  std::string record(std::uint32_t recno) {
    std::string image;
    EXPECT_EQ(table->readRecord(recno, image), 0);
    return image;
  }
  void expectWhole() {
    xbtest::expectTagsTrue(*indexes);
    EXPECT_FALSE(Journal::hotOnDisk(table->path()));
  }

  xbtest::IndexScratch scratch;
  Engine engine;
  Table* table = nullptr;
  std::unique_ptr<TableIndexes> indexes;
};

// One write, its own change: whichever of its files fails, nothing of it
// stays, and the next write goes through.
TEST_F(WriteFailure, AFailedWriteLeavesRecordAndTagsAsTheyWere) {
  struct Case {
    const char* file;
    int nth;
  };
  for (const Case c : {Case{".DBF", 1}, Case{".CDX", 1}, Case{".CDX", 2}, Case{".JNL", 2}}) {
    SCOPED_TRACE(std::string(c.file) + " write " + std::to_string(c.nth));
    const std::string before = record(2);
    failWrite(c.file, c.nth);
    EXPECT_LT(rename(2, "FAILED"), 0);
    EXPECT_TRUE(failingExtension.empty()) << "the chosen write was made";
    EXPECT_EQ(record(2), before);
    expectWhole();
    // The record buffer still holds the change: written again, it stays.
    ASSERT_EQ(table->write(), 0);
    EXPECT_EQ(record(2).substr(5, 6), "FAILED");
    expectWhole();
    ASSERT_EQ(rename(2, "A"), 0);
  }
}

// An append among other writers failing at each of its writes in turn (the
// journal, the record, the count, the index pages, the journal's wipe): the
// tags agree with the records afterwards, the record is there whole or not
// at all (keys gathered for a record never written are dropped), and an
// append reported done is there.
TEST_F(WriteFailure, AnAppendFailingAtAnyOfItsWritesLeavesTableAndTagsWhole) {
  std::string lastError;
  engine.onError = [&](int, const std::string& text) { lastError = text; };
  for (const bool durable : {false, true}) {
    SCOPED_TRACE(durable ? "durable" : "not durable");
    reopen(durable);
    bool lastWriteReached = true;
    for (int nth = 1; lastWriteReached; ++nth) {
      SCOPED_TRACE("write " + std::to_string(nth));
      const std::uint32_t before = table->recordCount();
      const std::string road = "F" + std::to_string(nth);
      failWrite("*", nth);
      const int rc = append(road);
      lastWriteReached = failingExtension.empty();
      failingExtension.clear();
      // The next append finds what the failure left (a journal left marked
      // is rolled back first).
      ASSERT_EQ(append("NEXT"), 0) << lastError;
      expectWhole();
      const std::uint32_t count = table->recordCount();
      if (rc == 0) {
        ASSERT_EQ(count, before + 2) << "a reported append is missing";
      }
      ASSERT_TRUE(count == before + 1 || count == before + 2) << count - before;
      if (count == before + 2) {
        EXPECT_EQ(record(before + 1).substr(5, 6), (road + "    ").substr(0, 6));
      }
      EXPECT_EQ(record(count).substr(5, 6), "NEXT  ");
    }
  }
}

// Under the file lock the writes make one change until unlock: a failure
// puts back the failed write only, the ones reported done stay with their
// keys.
TEST_F(WriteFailure, UnderTheFileLockWritesReportedDoneStay) {
  struct Case {
    const char* name;
    const char* file;
    bool atUnlock;  // the index pages fail when the run ends
  };
  for (const Case c : {Case{"record of the third write", ".DBF", false},
                       Case{"index pages at unlock", ".CDX", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(table->lockAll(), 0);
    ASSERT_EQ(rename(1, "DONE1"), 0);
    ASSERT_EQ(rename(4, "DONE4"), 0);
    const std::string third = record(3);
    if (!c.atUnlock) {
      failWrite(c.file, 1);
      EXPECT_LT(rename(3, "FAILED"), 0);
      EXPECT_EQ(record(3), third);
      table->field(1).assign("C");  // the user gives the change up
    } else {
      failWrite(c.file, 1);
    }
    const int unlocked = table->unlock();
    EXPECT_EQ(unlocked < 0, c.atUnlock);
    EXPECT_TRUE(failingExtension.empty()) << "the chosen write was made";
    EXPECT_EQ(record(1).substr(5, 6), "DONE1 ");
    EXPECT_EQ(record(4).substr(5, 6), "DONE4 ");
    EXPECT_EQ(record(3), third);
    expectWhole();
    ASSERT_EQ(rename(1, "B"), 0);
    ASSERT_EQ(rename(4, "Z"), 0);
  }
}

// The journal grows into room reserved on the disk before it is written
// through its mapping: a disk that cannot give it (here a file size limit)
// fails the write with an error instead of killing the program on a store,
// and the table stays as it was.
TEST_F(WriteFailure, AJournalThatCannotGrowFailsTheWrite) {
  // Closed and opened again: the last writer removed the journal, so the
  // next change makes it anew.
  const std::string path = table->path();
  indexes.reset();
  ASSERT_EQ(table->close(), 0);
  ASSERT_FALSE(std::filesystem::exists(Journal::pathFor(path)));
  table = Table::open(engine, path);
  ASSERT_NE(table, nullptr);
  indexes = std::make_unique<TableIndexes>(*table);
  ASSERT_EQ(indexes->openProduction(), 0);
  const std::string before = record(2);
  const auto room = std::filesystem::file_size(scratch.file("ROADS.CDX")) + 4096;
  ASSERT_LT(room, 64u * 1024) << "below the journal's first reservation";
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = room;
  const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int rc = rename(2, "FULL");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(rc, e4write);
  EXPECT_EQ(record(2), before);
  expectWhole();
  ASSERT_EQ(table->write(), 0);
  EXPECT_EQ(record(2).substr(5, 6), "FULL  ");
  expectWhole();
}

}  // namespace
}  // namespace xb
