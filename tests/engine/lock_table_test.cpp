// Locks of tables against other processes (xbase_child) and against other
// Table objects of this process: record, append and file locks, the share
// modes, and appends that run at the same time.
#include <gtest/gtest.h>

#include <set>

#include "TableTestSupport.h"
#include "TempDir.h"
#include "XbaseChild.h"
#include "xbase/Codes.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace {

using xb::Table;

// Each test starts from a closed table of three records, numbered 001 to 003 in their first field,
// and reaches it through open() or through a child process given the same path. The table is
// closed at the end of SetUp so that each test sets its own share mode from the first opener on.
// Members are destroyed in reverse order, so the directory outlives the engine that works in it.
class TableLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.settings.lockAttempts = 1;  // one try: a refusal answers 50 at once
    Table* t = Table::create(engine, dir.file("AUT_MAST.DBF"), autMastFields());
    ASSERT_NE(t, nullptr);
    for (const char* no : {"001", "002", "003"}) {
      t->appendStart();
      t->field(0).assign(no);
      ASSERT_EQ(t->append(), 0);
    }
    path = t->path();
    ASSERT_EQ(t->close(), 0);
  }
  // The share mode and the read-only flag travel through the engine's settings, so they are set
  // just for this one open and put back to 0 and false. Without that, a later opener would inherit
  // them. The result is null when the open is refused, and some tests expect just that.
  Table* open(int accessMode = 0, bool readOnly = false) {
    engine.settings.accessMode = accessMode;
    engine.settings.readOnly = readOnly;
    Table* t = Table::open(engine, path);
    engine.settings.accessMode = 0;
    engine.settings.readOnly = false;
    return t;
  }

  TempDir dir;
  RecordingEngine engine;
  std::string path;
};

TEST_F(TableLocks, RecordLockOfAnotherProcessIsRefused) {
  XbaseChild child({"lock-record", path, "2"});
  ASSERT_EQ(child.readLine(), "0");
  Table* t = open();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->lockRecord(2), xb::r4locked);
  EXPECT_EQ(t->lockRecord(3), 0);
  EXPECT_EQ(t->lockAll(), xb::r4locked) << "a record lock keeps the file lock away";
  // A write needs the record's lock too; the file stays as it was.
  const std::string before = fileBytes(path);
  // Assigning changes only the buffered record, so it succeeds while another process holds the
  // lock. The refusal comes at write().
  ASSERT_EQ(t->go(2), 0);
  ASSERT_EQ(t->field(1).assign("20240101"), 0);
  EXPECT_EQ(t->write(), xb::r4locked);
  EXPECT_EQ(fileBytes(path), before);

  // Waiting for the child's exit makes sure its lock is gone. With a single attempt per lock,
  // retrying any earlier could still be refused.
  child.release();
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(t->lockRecord(2), 0);
  EXPECT_EQ(t->write(), 0);
  EXPECT_EQ(t->unlock(), 0);
  EXPECT_EQ(t->lockAll(), 0);
}

TEST_F(TableLocks, FileLockOfAnotherProcessStopsRecordLocksAndAppends) {
  XbaseChild child({"lock-all", path});
  ASSERT_EQ(child.readLine(), "0");
  Table* t = open();
  EXPECT_EQ(t->lockRecord(1), xb::r4locked);
  EXPECT_EQ(t->lockAppend(), xb::r4locked);
  EXPECT_EQ(t->appendBlank(), xb::r4locked);
  // A refused append must not leave a counted record behind.
  EXPECT_EQ(t->recordCount(), 3u);
}

// An append holds its new record's lock only while keys are to follow it:
// the programs keep a set of indexes with every table, open or not.
TEST_F(TableLocks, AppendWaitsForItsRecordsLockOnlyWhenKeysFollow) {
  // The indexed pass has to come first. Its append is refused, so the count stays at 3 and record
  // 4 is still the next new one in the second pass. There the index file made earlier is simply
  // not opened.
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "indexed" : "no index file open");
    if (indexed) {
      Table* t = open();
      xb::TableIndexes indexes(*t);
      ASSERT_NE(indexes.create("", {{"AUT_NO", "AUT_NO", "", 0, 0}}), nullptr);
      ASSERT_EQ(t->close(), 0);
    }
    // Record 4 does not exist yet: the child locks the place the next append will take.
    XbaseChild child({"lock-record", path, "4"});
    ASSERT_EQ(child.readLine(), "0");
    Table* t = open();
    ASSERT_NE(t, nullptr);
    xb::TableIndexes indexes(*t);
    if (indexed) {
      ASSERT_EQ(indexes.openProduction(), 0);
    }
    t->appendStart();
    t->field(0).assign("004");
    EXPECT_EQ(t->append(), indexed ? xb::r4locked : 0);
    EXPECT_EQ(t->recordCount(), indexed ? 3u : 4u);
    ASSERT_EQ(t->close(), 0);
    child.release();
    EXPECT_EQ(child.wait(), 0);
  }
}

TEST_F(TableLocks, LockingARecordReadsWhatAnotherProcessWrote) {
  Table* t = open();
  // Reading record 2 before the child writes leaves the old blanks in the buffer, as SetUp filled
  // only the first field. Only the lock brings in the new date, so a change made under a lock
  // starts from current data.
  ASSERT_EQ(t->go(2), 0);
  XbaseChild writer({"write-field", path, "2", "AUT_DAY", "20991231"});
  ASSERT_EQ(writer.readLine(), "0");
  EXPECT_EQ(t->field(1).text(), "        ") << "the buffer is what was read";
  ASSERT_EQ(t->lockRecord(2), 0);
  EXPECT_EQ(t->field(1).text(), "20991231");
}

TEST_F(TableLocks, DenyWriteAgainstSharedWritersBothWays) {
  {
    Table* writer = open(0);
    ASSERT_NE(writer, nullptr);
    XbaseChild denyWrite({"open", path, "1"});
    EXPECT_EQ(denyWrite.readLine(), std::to_string(xb::r4noOpen));
    XbaseChild reader({"open", path, "0", "ro"});
    EXPECT_EQ(reader.readLine(), "0") << "reading stays allowed";
    XbaseChild exclusive({"open", path, "2"});
    EXPECT_EQ(exclusive.readLine(), std::to_string(xb::r4noOpen));
    writer->close();
  }
  XbaseChild denyWrite({"open", path, "1"});
  ASSERT_EQ(denyWrite.readLine(), "0");
  // Clearing first lets the size check below count the errors of this one refused open.
  engine.errors.clear();
  EXPECT_EQ(open(0), nullptr);
  EXPECT_EQ(engine.errorCode(), xb::e4access);
  EXPECT_EQ(engine.errors.size(), 1u);
  Table* reader = open(0, true);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->top(), 0);
  EXPECT_EQ(reader->field(0).text(), "001");
  reader->close();
  denyWrite.release();
  ASSERT_EQ(denyWrite.wait(), 0);
  EXPECT_NE(open(0), nullptr) << "writers may open once the deny-write opener is gone";
}

TEST_F(TableLocks, ExclusiveOpenKeepsEveryoneOut) {
  XbaseChild exclusive({"open", path, "2"});
  ASSERT_EQ(exclusive.readLine(), "0");
  // With errOpen off, a refused open answers with the plain code r4noOpen and records no error. In
  // the deny-write test above, where it is left alone, the same kind of refusal gives e4access and
  // one recorded error.
  engine.settings.errOpen = false;
  EXPECT_EQ(open(0, true), nullptr);
  EXPECT_EQ(engine.errorCode(), xb::r4noOpen);
  EXPECT_TRUE(engine.errors.empty());
}

// Classic fcntl locks belong to the process, so by themselves they would never make two openers in
// one process conflict. This test demands that two Table objects refuse each other all the same.
TEST_F(TableLocks, TwoTableObjectsOfOneProcessConflictLikeProcesses) {
  Table* a = open();
  Table* b = open();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->lockRecord(1), 0);
  EXPECT_EQ(b->lockRecord(1), xb::r4locked);
  EXPECT_EQ(b->lockRecord(2), 0);
  EXPECT_EQ(a->lockAll(), xb::r4locked);
  // The append lock is apart from the record locks: it is granted although b holds record 2, and
  // it then stops b from appending.
  EXPECT_EQ(a->lockAppend(), 0);
  EXPECT_EQ(b->appendBlank(), xb::r4locked);
  // The engine lets go of every table's locks at once.
  engine.unlockAll();
  // The objects must forget their locks too, or a would go on believing that it holds record 1.
  EXPECT_FALSE(a->recordLocked(1));
  EXPECT_EQ(b->lockRecord(1), 0);
  EXPECT_EQ(b->appendBlank(), 0);
  EXPECT_EQ(a->recordCount(), 4u);

  engine.errors.clear();
  EXPECT_EQ(open(1), nullptr) << "deny-write while another object writes";
  EXPECT_EQ(engine.errorCode(), xb::e4access);
  // Both writers have to go before a deny-write open can succeed.
  b->close();
  a->close();
  Table* alone = open(1);
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(open(0), nullptr) << "and a writer while deny-write holds";
  EXPECT_NE(open(0, true), nullptr);
}

TEST_F(TableLocks, ReadOnlyOpenersLockToo) {
  Table* reader = open(0, true);
  Table* writer = open();
  ASSERT_EQ(reader->lockRecord(2), 0);
  EXPECT_EQ(writer->lockRecord(2), xb::r4locked);
  ASSERT_EQ(writer->go(2), 0);
  writer->field(1).assign("20240101");
  // The reader's lock stops this write. Once the reader unlocks, the same write is tried again
  // without a new assign.
  EXPECT_EQ(writer->write(), xb::r4locked);
  ASSERT_EQ(reader->unlock(), 0);
  EXPECT_EQ(writer->write(), 0);
  ASSERT_EQ(writer->lockRecord(3), 0);
  EXPECT_EQ(reader->lockAll(), xb::r4locked);
  // Closing the writer gives up its lock on record 3, with no unlock call, and so the reader's
  // file lock goes through.
  writer->close();
  EXPECT_EQ(reader->lockAll(), 0);
  // A deny-write reader keeps writers out as well.
  reader->close();
  Table* denyWrite = open(1, true);
  ASSERT_NE(denyWrite, nullptr);
  EXPECT_EQ(open(0), nullptr);
}

TEST_F(TableLocks, AppendsFromTwoProcessesAtOnceLoseNothing) {
  Table* t = open();
  XbaseChild a({"append", path, "400", "A"});
  XbaseChild b({"append", path, "400", "B"});
  // This process appends meanwhile as well, holding the append lock for
  // whole batches.
  engine.settings.lockAttempts = -1;
  engine.settings.lockDelay = 1;
  // Twenty batches of ten make 200 records. The numbers run from 0 * 10 + 1 = 1 to 19 * 10 + 10 =
  // 200, so no two records of this process are alike.
  for (int batch = 0; batch < 20; ++batch) {
    ASSERT_EQ(t->lockAppend(), 0);
    for (int i = 1; i <= 10; ++i) {
      t->appendStart();
      t->field(0).assign("C");
      t->field(2).assignNumber(batch * 10 + i);
      ASSERT_EQ(t->append(), 0);
    }
    ASSERT_EQ(t->unlock(), 0);
  }
  EXPECT_EQ(a.readLine(), "done");
  EXPECT_EQ(b.readLine(), "done");
  EXPECT_EQ(t->recordCount(), 3u + 400 + 400 + 200);
  std::set<std::string> seen;
  // Record 4 is the first one after the three from SetUp. Two appends landing on one record would
  // lose a key, and a record written twice would fail the insert.
  for (int rc = t->go(4); rc == 0; rc = t->skip()) {
    std::string key = t->field(0).text() + std::to_string(static_cast<int>(t->field(2).number()));
    EXPECT_TRUE(seen.insert(key).second) << key;
  }
  EXPECT_EQ(seen.size(), 1000u);
  // The first field is three characters wide and keeps its trailing blanks, so letter A with
  // number 400 becomes "A  400".
  EXPECT_EQ(seen.count("A  400"), 1u);
  EXPECT_EQ(seen.count("B  1"), 1u);
  t->close();
  // The header's own record count, at byte 4, has to agree once the table is closed: 3 + 1000.
  EXPECT_EQ(u32At(fileBytes(path), 4), 1003u);
}

TEST_F(TableLocks, RebuildingNeedsTheTableToItself) {
  Table* a = open();
  Table* b = open(0, true);
  ASSERT_EQ(a->go(1), 0);
  ASSERT_EQ(a->deleteRecord(), 0);
  ASSERT_EQ(a->write(), 0);
  // The bytes are taken after the deletion mark is written, so the comparison shows that the
  // refused pack itself changed nothing.
  const std::string before = fileBytes(path);
  engine.errors.clear();
  EXPECT_EQ(a->pack(), xb::e4lock);
  EXPECT_EQ(engine.errors.size(), 1u);
  EXPECT_EQ(fileBytes(path), before);
  // Even a read-only opener stands in the way of pack, so b has to close first. The marked record
  // then goes, and 3 records become 2.
  b->close();
  EXPECT_EQ(a->pack(), 0);
  EXPECT_EQ(a->recordCount(), 2u);
  // Still shared after the rebuild: another opener gets in.
  Table* c = open();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->recordCount(), 2u);
}

}  // namespace
