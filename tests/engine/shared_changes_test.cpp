// What one opener of a shared table sees of another's changes: records read
// without a system call each must still be current, an append keeps its
// record locked until its keys are in every tag, and appends gathered under
// the append lock reach the other opener's index walks once unlocked. Two
// table objects of one process lock each other out like two processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "IndexTableFixture.h"
#include "TableTestSupport.h"
#include "TempDir.h"
#include "xbase/Codes.h"
#include "xbase/ReadRun.h"
#include "xbase/RecordObserver.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace {

using xbtest::putRecord;
using xbtest::roadFields;
using xbtest::roadTags;

std::string road(xb::Table& t) {
  return std::string(t.record().substr(5, 6));
}

void appendRoad(xb::Table& t, const std::string& cty, const std::string& name) {
  ASSERT_EQ(t.appendStart(), 0);
  putRecord(t, cty, name, 1.0, 2451545);
  ASSERT_EQ(t.append(), 0);
}

struct TwoOpeners : ::testing::Test {
  TempDir dir;
  RecordingEngine engine;
  xb::Table* first = nullptr;
  xb::Table* second = nullptr;
  void SetUp() override {
    first = xb::Table::create(engine, dir.file("ROADS.DBF"), roadFields());
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 5; ++i)
      appendRoad(*first, "T" + std::to_string(i), "R" + std::to_string(i));
    second = xb::Table::open(engine, dir.file("ROADS.DBF"));
    ASSERT_NE(second, nullptr);
  }
};

TEST_F(TwoOpeners, ReadsSeeWhatTheOtherWroteAndAppended) {
  std::string image;
  ASSERT_EQ(first->top(), 0);
  ASSERT_EQ(first->readRecord(3, image), 0);
  ASSERT_EQ(second->go(3), 0);
  second->field(1).assign("NEWER");
  ASSERT_EQ(second->write(), 0);
  appendRoad(*second, "T9", "LATE");

  ASSERT_EQ(first->readRecord(3, image), 0);
  EXPECT_EQ(image.substr(5, 6), "NEWER ");
  ASSERT_EQ(first->skip(2), 0);
  EXPECT_EQ(road(*first), "NEWER ");
  EXPECT_EQ(first->recordCount(), 6u);
  ASSERT_EQ(first->readRecord(6, image), 0);
  EXPECT_EQ(image.substr(5, 6), "LATE  ");
  ASSERT_EQ(first->bottom(), 0);
  EXPECT_EQ(road(*first), "LATE  ");
}

// Tries to lock the record being appended while the indexes are told of it.
struct LockProbe : xb::RecordObserver {
  xb::Table* other = nullptr;
  int answer = -1;
  int recordWritten(xb::Table&, std::uint32_t recno, std::string_view oldImage,
                    std::string_view) override {
    if (oldImage.empty()) answer = other->lockRecord(recno);
    return 0;
  }
  void tableRebuilt(xb::Table&) override {}
};

TEST_F(TwoOpeners, AnAppendedRecordStaysLockedUntilTheIndexesHaveIt) {
  engine.settings.lockAttempts = 1;
  LockProbe probe;
  probe.other = second;
  first->addObserver(&probe);
  appendRoad(*first, "T7", "NEW");
  first->removeObserver(&probe);
  EXPECT_EQ(probe.answer, xb::r4locked);
  EXPECT_EQ(second->lockRecord(6), 0);
  EXPECT_EQ(second->unlock(), 0);
}

TEST_F(TwoOpeners, IndexChangesOfTheOtherShowInWalksAndSeeks) {
  xb::TableIndexes writer(*first);
  ASSERT_NE(writer.create("", roadTags()), nullptr);
  xb::TableIndexes reader(*second);
  ASSERT_NE(reader.open(dir.file("ROADS.CDX")), nullptr);
  ASSERT_NE(reader.tag("ROADS"), nullptr);
  reader.select(reader.tag("ROADS"));
  const auto walk = [&] {
    std::string keys;
    for (int rc = reader.top(); rc == 0; rc = reader.skip(1)) keys += road(*second);
    return keys;
  };
  EXPECT_EQ(walk(), "R0    R1    R2    R3    R4    ");

  // Gathered under the append lock, written at unlock.
  ASSERT_EQ(first->lockAppend(), 0);
  for (int i = 5; i < 400; ++i)
    appendRoad(*first, "T" + std::to_string(i), "R" + std::to_string(i));
  ASSERT_EQ(first->unlock(), 0);
  EXPECT_EQ(walk().size(), 400u * 6);
  ASSERT_EQ(reader.seek("T399"), 0);
  EXPECT_EQ(road(*second), "R399  ");

  // A key moved by the other opener after this one cached the pages.
  ASSERT_EQ(first->go(2), 0);
  first->field(0).assign("A0");
  ASSERT_EQ(first->write(), 0);
  ASSERT_EQ(reader.top(), 0);
  EXPECT_EQ(road(*second), "R1    ");
  EXPECT_EQ(reader.seek("T1  R1"), xb::r4after);
  xbtest::expectTagsTrue(reader);
  EXPECT_TRUE(engine.errors.empty());
}

// A record this opener writes inside a run reads back as written, though
// the run's window brought it before the write.
TEST_F(TwoOpeners, ARunReadsBackWhatItsOwnTableWrote) {
  {
    xb::ReadRun run(*second, nullptr, true, 5);
    ASSERT_EQ(second->go(1), 0);
    ASSERT_EQ(second->go(2), 0);
    second->field(1).assign("MINE");
    ASSERT_EQ(second->write(), 0);
    ASSERT_EQ(second->go(1), 0);
    ASSERT_EQ(second->go(2), 0);
    EXPECT_EQ(road(*second), "MINE  ");
  }
  ASSERT_EQ(first->go(2), 0);
  EXPECT_EQ(road(*first), "MINE  ");
  EXPECT_TRUE(engine.errors.empty());
}

// A run of reads looks for the other opener's changes once: a change made
// after the run's last read shows at the first read after the run, and one
// made meanwhile that moves pages the run has not read yet is still walked
// in order (the page it lacks tells).
TEST_F(TwoOpeners, ARunOfReadsStaysInOrderAndTheNextReadSeesWhatChanged) {
  xb::TableIndexes writer(*first);
  ASSERT_NE(writer.create("", roadTags()), nullptr);
  xb::TableIndexes reader(*second);
  ASSERT_NE(reader.open(dir.file("ROADS.CDX")), nullptr);
  reader.select(reader.tag("ROADS"));
  const auto key = [&] { return std::string(second->record().substr(1, 10)); };
  const auto rename = [&](std::uint32_t recno, const std::string& cty) {
    ASSERT_EQ(first->lockAll(), 0);
    ASSERT_EQ(first->go(recno), 0);
    first->field(0).assign(cty);
    ASSERT_EQ(first->write(), 0);
    ASSERT_EQ(first->unlock(), 0);
  };

  {
    xb::ReadRun run(*second, &reader, true, 5);
    ASSERT_EQ(reader.top(), 0);
    while (reader.skip(1) == 0) {
    }
    rename(3, "A");  // in the one page the run has read
  }
  ASSERT_EQ(reader.top(), 0);
  EXPECT_EQ(key(), "A   R2    ") << "the index is looked at again after the run";

  ASSERT_EQ(first->lockAppend(), 0);
  for (int i = 5; i < 3000; ++i) appendRoad(*first, "T" + std::to_string(i), "R");
  ASSERT_EQ(first->unlock(), 0);
  std::vector<std::string> walked;
  {
    xb::ReadRun run(*second, &reader, true, 20);
    ASSERT_EQ(reader.top(), 0);
    walked.push_back(key());
    for (int i = 0; i < 20; ++i) {
      ASSERT_EQ(reader.skip(1), 0);
      walked.push_back(key());
    }
    // Keys from far ahead move to the front, splitting pages not read yet.
    for (std::uint32_t r = 2000; r < 2600; ++r) rename(r, "B");
    int rc = 0;
    while ((rc = reader.skip(1)) == 0) walked.push_back(key());
    EXPECT_EQ(rc, xb::r4eof);
  }
  EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end()));
  EXPECT_GE(walked.size(), 2400u) << "the keys that stayed ahead are all walked";
  ASSERT_EQ(reader.top(), 0);
  ASSERT_EQ(reader.skip(1), 0);
  EXPECT_EQ(key(), "B   R     ") << "the keys moved during the run";
  xbtest::expectTagsTrue(reader);
  EXPECT_TRUE(engine.errors.empty());
}

}  // namespace
