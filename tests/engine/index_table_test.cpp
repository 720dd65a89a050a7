/*
 * Runs TableIndexes against a real table on disk and compares walks, seeks and tag contents with
 * orders worked out by hand. The shared fixture appends six records, then creates the production
 * index, so its tags come first from a build over existing records and later from single appends,
 * edits, deletes and recalls. Selecting a tag decides the order that top, skip and seek follow,
 * and they answer by moving the table's current record. Some tests probe the index lock through a
 * second descriptor, and others close and reopen the table to see what reached the file.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>

#include "IndexTableFixture.h"
#include "RunCommand.h"
#include "xbase/Date.h"

namespace xb {
namespace {

using xbtest::putRecord;

// The six records give the keys behind the expected lists: 1 TPE B, 2 TPE A, 3 KHH C, 4 TPE A, 5
// KHH A, 6 TNN Z. Records 2 and 4 share a key on purpose, to show how ties, unique tags and
// descending tags treat it. Changing a row changes the expectations of nearly the whole suite.
class IndexTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.settings.lockDelay = 1;
    table = Table::create(engine, scratch.file("ROADS.DBF"), xbtest::roadFields());
    ASSERT_NE(table, nullptr);
    // Records 1..6 before the index exists, the rest after.
    const char* rows[][2] = {{"TPE", "B"}, {"TPE", "A"}, {"KHH", "C"},
                             {"TPE", "A"}, {"KHH", "A"}, {"TNN", "Z"}};
    // Amounts run -21, -10.5, 0, 10.5, 21, 31.5 and dates rise by a day from 2460000 (24 February
    // 2023), so the AMT and BORN orders equal record order.
    for (int i = 0; i < 6; ++i) add(rows[i][0], rows[i][1], 10.5 * (i - 2), 2460000 + i);
    indexes = std::make_unique<TableIndexes>(*table);
    ASSERT_NE(indexes->create("", xbtest::roadTags()), nullptr);
  }
  // A failed ASSERT here leaves only this helper; the calling test goes on.
  void add(const char* cty, const char* road, double amt, std::int32_t julian) {
    ASSERT_EQ(table->appendStart(), 0);
    putRecord(*table, cty, road, amt, julian);
    ASSERT_EQ(table->append(), 0);
  }
  // Record numbers met walking the selected order from the top.
  std::vector<std::uint32_t> walk() {
    std::vector<std::uint32_t> out;
    // Any nonzero result ends the loop, an error as well as r4eof, so a failure shows up as a list
    // that is too short. A complete walk leaves the table at end of file, and callers must go to a
    // record before editing.
    for (int rc = indexes->top(); rc == 0; rc = indexes->skip(1))
      out.push_back(table->recordNumber());
    return out;
  }
  // Members are destroyed in reverse order, so the indexes go before the engine, and the scratch
  // files last.
  xbtest::IndexScratch scratch;
  Engine engine;
  Table* table = nullptr;
  std::unique_ptr<TableIndexes> indexes;
};

TEST_F(IndexTableTest, CreatedProductionIndexHoldsEveryTagInCreationOrder) {
  EXPECT_EQ(table->tableFlags() & 0x01, 0x01);
  std::vector<std::string> names;
  for (IndexTag* t : indexes->tags()) names.push_back(t->name());
  EXPECT_EQ(names, (std::vector<std::string>{"ROADS", "ROADU", "ROADD", "AMT", "BORN"}));
  EXPECT_EQ(indexes->defaultTag()->name(), "ROADS");
  // The lower-case name shows that tag lookup ignores case.
  const TagDescription d = indexes->tag("roadu")->description();
  EXPECT_EQ(d.expression, "CTY+ROAD");
  EXPECT_EQ(d.filter, ".NOT. DELETED()");
  EXPECT_EQ(d.unique, r4uniqueContinue);
  EXPECT_EQ(indexes->tag("ROADD")->description().descending, r4descending);
  xbtest::expectTagsTrue(*indexes);
  // Safety keeps an existing index file unless switched off.
  EXPECT_EQ(indexes->create("", xbtest::roadTags()), nullptr);
  EXPECT_EQ(engine.errorCode(), r4noCreate);
  // This check runs only where the index_dump tool is installed. It lists tags by name rather than
  // in creation order, and 2>&1 makes a diagnostic from the tool fail the comparison too.
  if (!runCommand("command -v index_dump").empty()) {
    EXPECT_EQ(runCommand("index_dump --type=char " + scratch.file("ROADS.CDX") + " 2>&1"),
              "AMT\nBORN\nROADD\nROADS\nROADU\n");
  }
}

TEST_F(IndexTableTest, WalksTheOrderOfEachKindOfTag) {
  indexes->select(indexes->tag("ROADS"));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{5, 3, 6, 2, 4, 1}));
  EXPECT_EQ(table->eof(), true);
  indexes->select(indexes->tag("ROADU"));
  // Record 4 is missing because record 2 already holds the key TPE A.
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{5, 3, 6, 2, 1}));
  // Descending: equal keys come with the higher record first.
  indexes->select(indexes->tag("ROADD"));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 4, 2, 6, 3, 5}));
  indexes->select(indexes->tag("AMT"));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(indexes->bottom(), 0);
  EXPECT_EQ(table->recordNumber(), 6u);
  EXPECT_EQ(indexes->skip(-2), 0);
  EXPECT_EQ(table->recordNumber(), 4u);
  // Only three entries precede record 4, so the skip stops on the first one and reports r4bof.
  // Beginning of file still stands on a record, while end of file lies past the last.
  EXPECT_EQ(indexes->skip(-10), r4bof);
  EXPECT_TRUE(indexes->bof());
  EXPECT_EQ(table->recordNumber(), 1u);
  EXPECT_EQ(indexes->skip(10), r4eof);
  EXPECT_TRUE(table->eof());
  EXPECT_EQ(indexes->skip(-1), 0);  // from end of file back to the last key
  EXPECT_EQ(table->recordNumber(), 6u);
  // With no tag selected, top and skip follow record numbers.
  indexes->select(nullptr);
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(IndexTableTest, SeeksAnswerFoundAfterOrEndOfFile) {
  struct Case {
    const char* tag;
    const char* text;
    int answer;
    // Not compared when the answer is r4eof, since the table then stands on no record.
    std::uint32_t recno;
  };
  // CTY is four wide, so "TPE A" is TPE, a blank, then the road. KHH B falls between KHH A and KHH
  // C and lands after, on record 3. In the descending tag, TNA comes past TNN Z, so the next entry
  // is KHH C, again record 3, and AAA lies beyond the last.
  const Case cases[] = {
      {"ROADS", "TPE A", 0, 2},  // first of two equal keys
      {"ROADS", "TPE", 0, 2},    // partial key
      {"ROADS", "KHH B", r4after, 3}, {"ROADS", "TPE Z", r4eof, 0},
      {"ROADD", "TPE A", 0, 4},  // descending: the higher record first
      {"ROADD", "TNN", 0, 6},         {"ROADD", "TNA", r4after, 3},  // next in descending order
      {"ROADD", "AAA", r4eof, 0},     {"AMT", "0", 0, 3},
      {"AMT", "-1", r4after, 3},      {"BORN", "20230224", 0, 1},
      {"BORN", "20230225", 0, 2},
  };
  for (const auto& c : cases) {
    indexes->select(indexes->tag(c.tag));
    EXPECT_EQ(indexes->seek(c.text), c.answer) << c.tag << " " << c.text;
    if (c.answer == r4eof)
      EXPECT_TRUE(table->eof()) << c.tag << " " << c.text;
    else
      EXPECT_EQ(table->recordNumber(), c.recno) << c.tag << " " << c.text;
  }
  indexes->select(indexes->tag("AMT"));
  EXPECT_EQ(indexes->seekDouble(10.5), 0);
  EXPECT_EQ(table->recordNumber(), 4u);
  indexes->select(nullptr);
  // A seek needs a selected tag; without one the result is a negative error code, not r4eof.
  EXPECT_LT(indexes->seek("TPE"), 0);
}

TEST_F(IndexTableTest, EditsDeletesAndRecallsMoveTheKeys) {
  add("AAA", "Q", 1, 2460100);  // record 7, appended with the index open
  // Record 2 becomes TPE ZZ and moves behind TPE B. Record 4 is deleted, which takes its key out
  // of the tags filtered on DELETED().
  ASSERT_EQ(table->go(2), 0);
  table->field(1).assign("ZZ");  // key edit
  ASSERT_EQ(table->write(), 0);
  ASSERT_EQ(table->go(4), 0);
  ASSERT_EQ(table->deleteRecord(), 0);
  ASSERT_EQ(table->write(), 0);
  xbtest::expectTagsTrue(*indexes);
  indexes->select(indexes->tag("ROADS"));
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{7, 5, 3, 6, 1, 2}));
  indexes->select(indexes->tag("ROADD"));  // no filter: the deleted record stays
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{2, 1, 4, 6, 3, 5, 7}));
  ASSERT_EQ(table->go(4), 0);
  ASSERT_EQ(table->recall(), 0);
  ASSERT_EQ(table->write(), 0);
  xbtest::expectTagsTrue(*indexes);
}

// Under the file lock, edits and flushes go on in one batch that keeps the
// index to itself; at unlock another opener sees every key.
TEST_F(IndexTableTest, EditsUnderTheFileLockShareOneBatchUntilUnlock) {
  const std::string cdx = indexes->production()->path();
  // The probe is a second descriptor within the same process, so the test relies on filelock locks
  // conflicting between descriptors. Plain per-process fcntl locks would not show the conflict.
  const int probe = ::open(cdx.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  auto indexFree = [&] {
    // A shared lock is refused only while someone holds the byte exclusively. It is given back at
    // once, or the probe itself would stand in the way of the index's next write.
    if (!filelock::tryLock(probe, lockoffset::kIndex, 1, LockMode::Shared)) return false;
    filelock::unlock(probe, lockoffset::kIndex, 1);
    return true;
  };
  ASSERT_EQ(table->lockAll(), 0);
  const char* roads[] = {"MM", "AB", "ZZ"};
  // Gives TPE MM, KHH AB and TPE ZZ to records 2 to 4. The flush after each write must not end the
  // batch, which is why the lock is probed inside the loop.
  for (std::uint32_t r = 2; r <= 4; ++r) {
    ASSERT_EQ(table->go(r), 0);
    table->field(1).assign(roads[r - 2]);
    ASSERT_EQ(table->write(), 0);
    ASSERT_EQ(table->flush(), 0);
    EXPECT_FALSE(indexFree()) << "record " << r;
  }
  indexes->select(indexes->tag("ROADS"));
  // The walk has to find the new keys while the batch is still open, and reading them must not let
  // go of the index lock.
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{5, 3, 6, 1, 2, 4}));
  EXPECT_FALSE(indexFree());
  ASSERT_EQ(table->unlock(), 0);
  EXPECT_TRUE(indexFree());
  ::close(probe);

  // A separate engine shares no open table with the first, so what it finds comes from the files.
  Engine other;
  Table* again = Table::open(other, table->path());
  ASSERT_NE(again, nullptr);
  {
    TableIndexes seen(*again);
    ASSERT_NE(seen.open(cdx), nullptr);
    xbtest::expectTagsTrue(seen);
    seen.select(seen.tag("ROADS"));
    EXPECT_EQ(seen.seek("TPE ZZ"), 0);
    EXPECT_EQ(again->recordNumber(), 4u);
  }
  again->close();
}

// A write that moves no key (a record rewritten as it was, as a counter
// whose key stays) leaves the index alone: it neither waits for the index
// lock held by another, nor keeps it in a batch, nor changes the file.
TEST_F(IndexTableTest, WriteThatMovesNoKeyLeavesTheIndexAlone) {
  const std::string cdx = indexes->production()->path();
  auto bytes = [&] {
    std::ifstream in(cdx, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = bytes();
  const int probe = ::open(cdx.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  auto rewrite = [&](std::uint32_t recno) {
    if (table->go(recno) != 0) return -1;
    // Assigning a field its own text makes the write go through the normal path with keys that
    // come out the same.
    table->field(1).assign(table->field(1).text());
    return table->write();
  };

  ASSERT_TRUE(filelock::tryLock(probe, lockoffset::kIndex, 1, LockMode::Exclusive));
  // The write runs on another thread so that the test can time it. This thread must not touch the
  // table until done.get() returns.
  auto done = std::async(std::launch::async, rewrite, 3u);
  const bool waited = done.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
  // The release has to come before done.get(): a write stuck on the lock could not finish, and
  // get, or the future's destructor, would wait for it without end.
  filelock::unlock(probe, lockoffset::kIndex, 1);  // lets a waiting write go on
  EXPECT_FALSE(waited) << "the write waited for the index lock";
  EXPECT_EQ(done.get(), 0);

  ASSERT_EQ(table->lockAll(), 0);
  // Even under the file lock, where key changes gather in a batch, a write without a key change
  // must not open one. The shared lock is therefore granted before the table is unlocked.
  ASSERT_EQ(rewrite(4), 0);
  ASSERT_EQ(table->flush(), 0);
  EXPECT_TRUE(filelock::tryLock(probe, lockoffset::kIndex, 1, LockMode::Shared))
      << "a batch keeps the index lock";
  filelock::unlock(probe, lockoffset::kIndex, 1);
  ASSERT_EQ(table->unlock(), 0);
  ::close(probe);
  EXPECT_EQ(bytes(), before);
  xbtest::expectTagsTrue(*indexes);
}

// The tag holds one entry per key, so when record 2 is deleted the index must find record 4, which
// had no entry, and put it in. The recall then has to replace an entry already present, because
// the lowest live record owns the key. Each seek also places the table on the record that the
// following step changes or checks.
TEST_F(IndexTableTest, UniqueKeyPassesToTheNextRecordWhenItsHolderLeaves) {
  IndexTag* u = indexes->tag("ROADU");
  indexes->select(u);
  ASSERT_EQ(indexes->seek("TPE A"), 0);
  EXPECT_EQ(table->recordNumber(), 2u);
  ASSERT_EQ(table->deleteRecord(), 0);
  ASSERT_EQ(table->write(), 0);
  ASSERT_EQ(indexes->seek("TPE A"), 0);
  EXPECT_EQ(table->recordNumber(), 4u);  // record 4 carries the key now
  ASSERT_EQ(table->go(2), 0);
  ASSERT_EQ(table->recall(), 0);
  ASSERT_EQ(table->write(), 0);
  ASSERT_EQ(indexes->seek("TPE A"), 0);
  EXPECT_EQ(table->recordNumber(), 2u);  // the lower record takes it back
  xbtest::expectTagsTrue(*indexes);
}

TEST_F(IndexTableTest, PositionAsAFraction) {
  indexes->select(indexes->tag("ROADD"));
  ASSERT_EQ(indexes->top(), 0);
  EXPECT_DOUBLE_EQ(indexes->position(), 0.0);
  ASSERT_EQ(indexes->bottom(), 0);
  EXPECT_DOUBLE_EQ(indexes->position(), 1.0);
  ASSERT_EQ(indexes->positionSet(0.0), 0);
  EXPECT_EQ(table->recordNumber(), 1u);
  ASSERT_EQ(indexes->positionSet(1.0), 0);
  EXPECT_EQ(table->recordNumber(), 5u);
  ASSERT_EQ(indexes->positionSet(0.4), 0);
  // Six entries spread from 0 to 1 lie 0.2 apart, so the nearest is at most 0.1 from the fraction
  // asked for; 0.11 leaves a little slack.
  EXPECT_NEAR(indexes->position(), 0.4, 0.11);
}

TEST_F(IndexTableTest, ReopenedTableOpensItsProductionIndexWhenAsked) {
  indexes.reset();
  ASSERT_EQ(table->close(), 0);
  // With autoOpen off, openProduction still succeeds but leaves no tags. The table was created as
  // ROADS.DBF and is opened here in lower case, so the name has to match regardless of case.
  for (bool autoOpen : {true, false}) {
    engine.settings.autoOpen = autoOpen;
    Table* t = Table::open(engine, scratch.file("roads.dbf"));
    ASSERT_NE(t, nullptr);
    TableIndexes again(*t);
    EXPECT_EQ(again.openProduction(), 0);
    EXPECT_EQ(again.tags().size(), autoOpen ? 5u : 0u);
    if (autoOpen) xbtest::expectTagsTrue(again);
    ASSERT_EQ(t->close(), 0);
    EXPECT_EQ(again.table(), nullptr);  // the closing table let go of it
  }
  // One named in another case than the table is found all the same.
  std::filesystem::rename(scratch.file("ROADS.CDX"), scratch.file("roads.cdx"));
  {
    // The loop above ended with autoOpen off, so it must be switched on again.
    engine.settings.autoOpen = true;
    Table* t = Table::open(engine, scratch.file("ROADS.DBF"));
    ASSERT_NE(t, nullptr);
    TableIndexes lower(*t);
    EXPECT_EQ(lower.openProduction(), 0);
    EXPECT_EQ(lower.tags().size(), 5u);
    ASSERT_EQ(t->close(), 0);
  }
  // A missing production index leaves the table without tags, not failing.
  std::filesystem::remove(scratch.file("roads.cdx"));
  engine.settings.autoOpen = true;
  Table* t = Table::open(engine, scratch.file("ROADS.DBF"));
  ASSERT_NE(t, nullptr);
  TableIndexes none(*t);
  EXPECT_EQ(none.openProduction(), 0);
  EXPECT_EQ(engine.errorCode(), 0);  // nothing was reported
  EXPECT_TRUE(none.tags().empty());
  // Creating succeeds without touching the safety setting because no index file is left to
  // protect.
  EXPECT_NE(none.create("", xbtest::roadTags()), nullptr);
  xbtest::expectTagsTrue(none);
  t->close();
}

TEST_F(IndexTableTest, ReindexPackAndZapRebuildTheTags) {
  // Adds records 7 to 56, so that the four deleted below are spread over old and new ones.
  for (int i = 0; i < 50; ++i) add("PAK", std::to_string(i).c_str(), i, 2460200 + i);
  for (std::uint32_t r : {2u, 5u, 20u, 40u}) {
    ASSERT_EQ(table->go(r), 0);
    ASSERT_EQ(table->deleteRecord(), 0);
    ASSERT_EQ(table->write(), 0);
  }
  indexes.reset();
  ASSERT_EQ(table->close(), 0);
  // Mode 2 opens the table exclusively. It is set while the table is closed, so that the reopened
  // table has it for reindex, pack and zap.
  engine.settings.accessMode = 2;
  table = Table::open(engine, scratch.file("ROADS.DBF"));
  ASSERT_NE(table, nullptr);
  indexes = std::make_unique<TableIndexes>(*table);
  ASSERT_EQ(indexes->openProduction(), 0);
  ASSERT_EQ(indexes->reindex(), 0);
  xbtest::expectTagsTrue(*indexes);
  ASSERT_EQ(table->pack(), 0);
  // 56 records less the 4 deleted ones. Pack renumbers the records behind each gap, so tag entries
  // must be made anew, not just removed.
  EXPECT_EQ(table->recordCount(), 52u);
  xbtest::expectTagsTrue(*indexes);
  // Both ends are included: records 3 to 30 are 28, and 52 - 28 = 24.
  ASSERT_EQ(table->zap(3, 30), 0);
  EXPECT_EQ(table->recordCount(), 24u);
  xbtest::expectTagsTrue(*indexes);
  ASSERT_EQ(table->zap(1, table->recordCount()), 0);
  xbtest::expectTagsTrue(*indexes);
  indexes->select(indexes->tag("ROADS"));
  EXPECT_EQ(indexes->top(), r4eof);
}

TEST_F(IndexTableTest, SingleTagIdxFileFollowsTheTable) {
  IndexFile* idx =
      indexes->create(scratch.file("TEST.IDX"), {{"IGNORED", "ROAD", "", 0, r4descending}});
  ASSERT_NE(idx, nullptr);
  ASSERT_EQ(idx->tags().size(), 1u);
  IndexTag* t = idx->tags().front().get();
  // The tag takes its name from the file; the name in the description is not used.
  EXPECT_EQ(t->name(), "TEST");
  add("X", "M", 0, 0);
  indexes->select(t);
  // Descending by ROAD alone: Z, M, C, B, then the three A records with the highest number first.
  EXPECT_EQ(walk(), (std::vector<std::uint32_t>{6, 7, 3, 1, 5, 4, 2}));
  // The file owns its tags, so t must not be used after this. Closing also drops the selection, as
  // the next check shows.
  EXPECT_EQ(indexes->close(idx), 0);
  EXPECT_EQ(indexes->selected(), nullptr);
  EXPECT_NE(indexes->open(scratch.file("test.idx")), nullptr);
}

TEST_F(IndexTableTest, BadTagDescriptionsAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    TagDescription tag;
    int code;
  };
  // In order: an unknown field, an expression that breaks off, a filter that is a number rather
  // than a condition, and a name of 11 characters. A code of 0 means that any negative error will
  // do.
  const Case cases[] = {
      {{"BAD", "NOFIELD", "", 0, 0}, e4dataName},
      {{"BAD", "CTY+", "", 0, 0}, 0},
      {{"BAD", "CTY", "AMT", 0, 0}, e4tagInfo},
      {{"LONGER_NAME", "CTY", "", 0, 0}, e4tagName},
  };
  for (const auto& c : cases) {
    // Cleared for each case, or the error left by the previous one could satisfy the checks.
    engine.setErrorCode(0);
    EXPECT_EQ(indexes->create(scratch.file("BAD.CDX"), {c.tag}), nullptr) << c.tag.expression;
    EXPECT_LT(engine.errorCode(), 0) << c.tag.expression;
    if (c.code != 0) {
      EXPECT_EQ(engine.errorCode(), c.code) << c.tag.expression;
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.file("BAD.CDX")));
  }
}

}  // namespace
}  // namespace xb

namespace xb {
namespace {

// Wide keys sort by UTF-16 code unit, and seeks take the field's own
// UTF-16LE bytes.
TEST(IndexWideKeys, WideTagOrdersByCodeUnitAndSeeksWideBytes) {
  xbtest::IndexScratch scratch;
  Engine engine;
  Table* t = Table::create(engine, scratch.file("WIDE.DBF"), {{"NAME", 'W', 8, 0}});
  ASSERT_NE(t, nullptr);
  // Code units are 42, 41, 4E2D, FF, 100 and 41 42 in hex, which gives the order 2, 6, 1, 4, 5, 3.
  // Comparing the little-endian bytes would go wrong: U+0100 is 00 01 and would come before A, 41
  // 00.
  const std::u16string names[] = {u"B", u"A", u"\u4E2D", u"\u00FF", u"\u0100", u"AB"};
  for (const auto& n : names) {
    ASSERT_EQ(t->appendStart(), 0);
    ASSERT_EQ(t->field(0).assignWide(n), 0);
    ASSERT_EQ(t->append(), 0);
  }
  TableIndexes indexes(*t);
  ASSERT_NE(indexes.create("", {{"NAME", "NAME", "", 0, 0}}), nullptr);
  EXPECT_EQ(indexes.tag("NAME")->kind(), KeyKind::Wide);
  indexes.select(indexes.tag("NAME"));
  std::vector<std::uint32_t> order;
  for (int rc = indexes.top(); rc == 0; rc = indexes.skip(1)) order.push_back(t->recordNumber());
  EXPECT_EQ(order, (std::vector<std::uint32_t>{2, 6, 1, 4, 5, 3}));
  // U+4E2D as the field stores it, low byte first.
  EXPECT_EQ(indexes.seekBytes(std::string("\x2D\x4E", 2)), 0);
  EXPECT_EQ(t->recordNumber(), 3u);
  // The length is spelled out because the second byte is zero and would end a plain literal. These
  // two bytes are a beginning of both A and AB, and the seek stops on the first match, record 2.
  EXPECT_EQ(indexes.seekBytes(std::string("A\0", 2)), 0);  // partial: A before AB
  EXPECT_EQ(t->recordNumber(), 2u);
  t->close();
}

}  // namespace
}  // namespace xb
