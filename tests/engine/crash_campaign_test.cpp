// A writer killed at random moments (record writes, memo writes, index
// splits, appends, and writes torn at a page boundary) never leaves a
// change half made: after every kill the next open finds every tag equal to
// a full scan, every record whole with the memo it points to, and every
// change the writer reported before the kill.
//
// XBASE_CRASH_ROUNDS sets the number of rounds (scripts/crash-campaign runs
// the long campaign).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "IndexChecker.h"
#include "TableTestSupport.h"
#include "TempDir.h"
#include "XbaseChild.h"
#include "child/CampaignRecord.h"
#include "xbase/IndexHold.h"
#include "xbase/ReadRun.h"
#include "xbase/RecordView.h"
#include "xbase/TableIndexes.h"

namespace {

using xb::Table;
using xb::TableIndexes;

// Versions of the records as the writer reported them (index = recno - 1).
using Versions = std::vector<std::uint32_t>;

std::string lastError(const RecordingEngine& engine) {
  return engine.errors.empty() ? std::string() : ": " + engine.errors.back().text;
}

std::string makeTable(const TempDir& dir, std::uint32_t records) {
  RecordingEngine engine;
  Table* t = Table::create(engine, dir.file("CAMP.DBF"), campaign::fields());
  EXPECT_NE(t, nullptr);
  const std::string path = t->path();
  TableIndexes indexes(*t);
  EXPECT_NE(indexes.create("", campaign::tags()), nullptr);
  EXPECT_EQ(t->lockAppend(), 0);
  for (std::uint32_t id = 1; id <= records; ++id) {
    EXPECT_EQ(t->appendStart(), 0);
    EXPECT_EQ(campaign::put(*t, id, 1), 0);
    EXPECT_EQ(t->append(), 0);
  }
  EXPECT_EQ(t->close(), 0);
  return path;
}

// The keys and records a tag should hold, in its tree's order, by a full
// scan of the table.
std::vector<std::pair<std::string, std::uint32_t>> scanOrder(Table& t, xb::IndexTag& tag) {
  std::vector<std::pair<std::string, std::uint32_t>> want;
  std::map<std::string, std::uint32_t> firstHolder;
  std::string image, key;
  for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
    EXPECT_EQ(t.readRecord(r, image), 0);
    if (!tag.keyOf(xb::RecordView(t, image, r), key)) continue;
    if (tag.unique() && !firstHolder.emplace(key, r).second) continue;
    want.emplace_back(key, r);
  }
  std::sort(want.begin(), want.end());
  return want;
}

// Opens the table as the next program would and checks everything; the
// versions found become the reported ones (one change in flight may have
// finished without being reported).
void expectWhole(const std::string& path, Versions& reported, const std::string& round) {
  RecordingEngine engine;
  Table* t = Table::open(engine, path);
  ASSERT_NE(t, nullptr) << round << lastError(engine);
  TableIndexes indexes(*t);
  ASSERT_EQ(indexes.openProduction(), 0) << round << lastError(engine);
  const std::uint32_t count = t->recordCount();
  ASSERT_GE(count, reported.size()) << round << ": a reported append is missing";
  ASSERT_LE(count, reported.size() + 1) << round;
  int unreported = 0;
  std::string memo;
  for (std::uint32_t r = 1; r <= count; ++r) {
    ASSERT_EQ(t->go(r), 0) << round;
    const auto ver = static_cast<std::uint32_t>(t->field(1).number());
    ASSERT_EQ(t->field(0).number(), r) << round << " record " << r;
    ASSERT_EQ(t->field(5).number(), ver) << round << " record " << r << " is torn";
    ASSERT_EQ(t->field(2).text(), (campaign::name(r, ver) + std::string(20, ' ')).substr(0, 20))
        << round << " record " << r;
    ASSERT_EQ(t->field(3).number(), campaign::amount(r, ver)) << round << " record " << r;
    ASSERT_EQ(t->deleted(), campaign::deleted(ver)) << round << " record " << r;
    std::string image;
    ASSERT_EQ(t->readRecord(r, image), 0);
    ASSERT_EQ(image[0], campaign::deleted(ver) ? '*' : ' ') << round << " flag of record " << r;
    ASSERT_EQ(t->field(4).memoText(memo), 0) << round << " record " << r;
    ASSERT_EQ(memo, campaign::memo(r, ver)) << round << " memo of record " << r;
    const std::uint32_t want = r <= reported.size() ? reported[r - 1] : 0;
    if (ver != want) {
      ASSERT_EQ(ver, want + 1) << round << " record " << r << ": a reported change is missing";
      ++unreported;
    }
    if (r > reported.size()) reported.push_back(ver);
    reported[r - 1] = ver;
  }
  EXPECT_LE(unreported, 1) << round;

  // Every tag: sound, and equal to what a full scan gives.
  for (xb::IndexTag* tag : indexes.tags()) {
    const auto want = scanOrder(*t, *tag);
    xb::IndexHold hold(tag->file().pages(), {}, false);
    const auto check = xbtest::checkIndexTree(tag->tree());
    ASSERT_EQ(check.error, "") << round << " tag " << tag->name();
    ASSERT_EQ(check.entries, want) << round << " tag " << tag->name();
  }
  ASSERT_EQ(t->close(), 0);
}

// A record whose VER lies before a 4 KiB page boundary and TAIL after it.
std::uint32_t recordAcrossAPage(const Table& t) {
  const auto width = static_cast<std::uint32_t>(t.recordWidth());
  for (std::uint32_t recno = 1;; ++recno) {
    const std::uint64_t start = t.headerLength() + std::uint64_t(recno - 1) * width;
    const std::uint64_t boundary = (start / 4096 + 1) * 4096;
    if (start + 15 <= boundary && boundary <= start + width - 6) return recno;
  }
}

int rounds(int fallback) {
  const char* text = std::getenv("XBASE_CRASH_ROUNDS");
  return text ? std::atoi(text) : fallback;
}

// The writer works with no lock of its own (each change locks what it
// needs), or with the file lock held throughout, when all its writes are one
// long change: a kill then still keeps every write it reported.
class CrashCampaign : public ::testing::TestWithParam<const char*> {};

TEST_P(CrashCampaign, EveryKillLeavesWholeChangesAndTrueTags) {
  TempDir dir;
  const std::uint32_t initial = 1500;
  const std::string path = makeTable(dir, initial);
  Versions reported(initial, 1);
  std::mt19937 rng(20261217);
  const int total = rounds(40);
  int hot = 0;  // kills that left a change half made for the next open
  for (int round = 0; round < total; ++round) {
    // Every third round the writer tears one of its writes at a page
    // boundary and dies there; the others are killed from outside.
    const bool tear = round % 3 == 2;
    std::vector<std::string> args{GetParam(), path, std::to_string(rng())};
    if (tear) args.push_back(std::to_string(1 + rng() % 300));
    XbaseChild child(args);
    const long wanted = tear ? 1L << 30 : 1 + static_cast<long>(rng() % 40);
    std::string line;
    long seen = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> changes;
    while (seen < wanted && !(line = child.readLine()).empty()) {
      const auto space = line.find(' ');
      changes.emplace_back(std::stoul(line.substr(0, space)), std::stoul(line.substr(space + 1)));
      ++seen;
    }
    child.killHard();
    // Reports already in the pipe are changes that completed.
    while (!(line = child.readLine(200)).empty()) {
      const auto space = line.find(' ');
      changes.emplace_back(std::stoul(line.substr(0, space)), std::stoul(line.substr(space + 1)));
    }
    for (const auto& [recno, ver] : changes) {
      if (recno > reported.size()) reported.resize(recno, 0);
      reported[recno - 1] = ver;
    }
    const std::string name = "round " + std::to_string(round) + (tear ? " (torn write)" : "");
    if (xb::Journal::hotOnDisk(path)) ++hot;
    expectWhole(path, reported, name);
    if (HasFatalFailure()) return;
  }
  std::printf("%d of %d kills left a journal to roll back\n", hot, total);
  EXPECT_GT(hot, 0) << "the kills landed inside changes";
}

INSTANTIATE_TEST_SUITE_P(Writers, CrashCampaign, ::testing::Values("campaign", "campaign-held"));

// The half-written record: an update whose record crosses a 4 KiB page
// boundary, the writer killed after the first page. Without the journal
// the record is left half new, half old (and a tag disagrees); with it the
// next open puts the old version back whole, with its memo and keys.
TEST(CrashCampaignTorn, RecordTornAtAPageBoundaryIsRolledBack) {
  for (const bool journal : {false, true}) {
    TempDir dir;
    const std::string path = makeTable(dir, 200);
    RecordingEngine engine;
    Table* t = Table::open(engine, path);
    ASSERT_NE(t, nullptr);
    const std::uint32_t recno = recordAcrossAPage(*t);
    ASSERT_LE(recno, 200u);
    ASSERT_EQ(t->close(), 0);

    std::vector<std::string> args{"torn-update", path, std::to_string(recno)};
    if (!journal) args.push_back("nojournal");
    XbaseChild child(args);
    child.wait();
    child.killHard();

    if (!journal) {
      // Reproduced: the front of the record is the new version, the rest
      // (with the memo pointer) the old one.
      engine.settings.journal = false;
      t = Table::open(engine, path);
      ASSERT_NE(t, nullptr);
      ASSERT_EQ(t->go(recno), 0);
      EXPECT_EQ(t->field(1).number(), 2) << "the new version reached the first page";
      EXPECT_EQ(t->field(5).number(), 1) << "the old version stayed on the second";
      ASSERT_EQ(t->close(), 0);
      continue;
    }
    EXPECT_TRUE(xb::Journal::hotOnDisk(path)) << "the dead writer's journal";
    Versions reported(200, 1);
    expectWhole(path, reported, "after the torn write");
    EXPECT_EQ(reported[recno - 1], 1u) << "the old version is back";
    EXPECT_FALSE(std::filesystem::exists(xb::Journal::pathFor(path)))
        << "the journal is gone once the table is closed";
  }
}

// A kill can leave the index file ending inside a page (the write of a page
// it appended cut short). The rollback keeps that tail, since files are never
// cut back; the pages the next writers add must start past it, where a page
// pointer can reach them, or the tree points outside the file.
TEST(CrashCampaignTorn, IndexEndingInsideAPageGrowsPastIt) {
  TempDir dir;
  const std::uint32_t initial = 200;
  const std::string path = makeTable(dir, initial);
  XbaseChild child({"torn-index-grow", path});
  EXPECT_EQ(child.wait(), -1) << "the child dies at the torn write";
  ASSERT_NE(std::filesystem::file_size(dir.file("CAMP.CDX")) % 512, 0u)
      << "the index file ends inside a page";

  Versions reported(initial, 1);
  expectWhole(path, reported, "after the torn index write");
  if (HasFatalFailure()) return;
  // Enough appends to split nodes of every tag again.
  RecordingEngine engine;
  Table* t = Table::open(engine, path);
  ASSERT_NE(t, nullptr) << lastError(engine);
  {
    TableIndexes indexes(*t);
    ASSERT_EQ(indexes.openProduction(), 0) << lastError(engine);
    for (std::uint32_t recno = t->recordCount() + 1; recno <= 600; ++recno) {
      ASSERT_EQ(t->appendStart(), 0);
      ASSERT_EQ(campaign::put(*t, recno, 1), 0);
      ASSERT_EQ(t->append(), 0) << lastError(engine);
      reported.push_back(1);
    }
  }
  ASSERT_EQ(t->close(), 0);
  expectWhole(path, reported, "after appends past the torn page");
}

// Programs that had the table open when a writer died read nothing of its
// half change: their next read rolls it back first, or is refused (naming
// the table) by an open that cannot write, until some program has.
TEST(CrashCampaignReaders, RecordReadsAfterAWritersDeathSeeNoHalfChange) {
  TempDir dir;
  const std::string path = makeTable(dir, 200);
  RecordingEngine engine, readOnlyEngine;
  readOnlyEngine.settings.readOnly = true;
  Table* reader = Table::open(engine, path);
  Table* looker = Table::open(readOnlyEngine, path);
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(looker, nullptr);
  const std::uint32_t recno = recordAcrossAPage(*reader);
  ASSERT_EQ(reader->go(recno), 0);
  ASSERT_EQ(looker->go(recno), 0);

  XbaseChild child({"torn-update", path, std::to_string(recno)});
  EXPECT_EQ(child.wait(), -1) << "the writer dies in its write";
  ASSERT_TRUE(xb::Journal::hotOnDisk(path));

  EXPECT_EQ(looker->go(recno), xb::e4data);
  EXPECT_NE(lastError(readOnlyEngine).find(path), std::string::npos) << lastError(readOnlyEngine);
  EXPECT_TRUE(xb::Journal::hotOnDisk(path)) << "the read-only open changed nothing";

  std::string memo;
  ASSERT_EQ(reader->go(recno), 0) << lastError(engine);
  EXPECT_EQ(reader->field(1).number(), 1);
  EXPECT_EQ(reader->field(5).number(), 1) << "the record is whole";
  ASSERT_EQ(reader->field(4).memoText(memo), 0);
  EXPECT_EQ(memo, campaign::memo(recno, 1));
  EXPECT_FALSE(xb::Journal::hotOnDisk(path)) << "rolled back by the reader";
  ASSERT_EQ(looker->go(recno), 0) << lastError(readOnlyEngine);
  EXPECT_EQ(looker->field(5).number(), 1);

  ASSERT_EQ(looker->close(), 0);
  ASSERT_EQ(reader->close(), 0);
  Versions reported(200, 1);
  expectWhole(path, reported, "after the readers");
  EXPECT_FALSE(std::filesystem::exists(xb::Journal::pathFor(path)))
      << "the journal is gone once the last program closed the table";
}

// A program that has read the table long (its look at the journal is then
// mapped, not a read each) sees a writer's death as the next read comes.
TEST(CrashCampaignReaders, ALongReaderSeesAWriterThatDiesAfterIt) {
  // Also when the next read is the first of a run of reads.
  for (const bool inRun : {false, true}) {
    SCOPED_TRACE(inRun ? "one run of reads" : "read by read");
    TempDir dir;
    const std::string path = makeTable(dir, 200);
    RecordingEngine engine;
    Table* reader = Table::open(engine, path);
    ASSERT_NE(reader, nullptr);
    for (int round = 0; round < 3; ++round)
      for (std::uint32_t r = 1; r <= 200; ++r) ASSERT_EQ(reader->go(r), 0);
    const std::uint32_t recno = recordAcrossAPage(*reader);

    XbaseChild child({"torn-update", path, std::to_string(recno)});
    EXPECT_EQ(child.wait(), -1) << "the writer dies in its write";
    ASSERT_TRUE(xb::Journal::hotOnDisk(path));

    {
      std::optional<xb::ReadRun> run;
      if (inRun) run.emplace(*reader, nullptr, true, 10);
      ASSERT_EQ(reader->go(recno), 0) << lastError(engine);
      EXPECT_EQ(reader->field(1).number(), 1);
      EXPECT_EQ(reader->field(5).number(), 1) << "the record is whole";
    }
    EXPECT_FALSE(xb::Journal::hotOnDisk(path)) << "rolled back by the reader";
    ASSERT_EQ(reader->close(), 0);
    EXPECT_FALSE(std::filesystem::exists(xb::Journal::pathFor(path)))
        << "the journal is gone once the last program closed the table";
  }
}

// The same through an index: a walk in tag order after the writer died
// half way through writing index pages finds every record once, the ones
// it appended whole included; also when the walk is one run of reads,
// which looks for the dead writer once, at its start.
TEST(CrashCampaignReaders, IndexWalkAfterAWritersDeathSeesNoHalfChange) {
  for (const bool inRun : {false, true}) {
    SCOPED_TRACE(inRun ? "one run of reads" : "read by read");
    TempDir dir;
    const std::uint32_t initial = 200;
    const std::string path = makeTable(dir, initial);
    RecordingEngine engine;
    Table* reader = Table::open(engine, path);
    ASSERT_NE(reader, nullptr);
    TableIndexes indexes(*reader);
    ASSERT_EQ(indexes.openProduction(), 0) << lastError(engine);
    for (xb::IndexTag* tag : indexes.tags()) {
      indexes.select(tag);
      ASSERT_EQ(indexes.top(), 0);
    }

    XbaseChild child({"torn-index-grow", path});
    EXPECT_EQ(child.wait(), -1) << "the writer dies in its index write";
    ASSERT_TRUE(xb::Journal::hotOnDisk(path));

    for (xb::IndexTag* tag : indexes.tags()) {
      indexes.select(tag);
      std::optional<xb::ReadRun> run;
      if (inRun) run.emplace(*reader, &indexes, true, 1000);
      std::vector<std::uint32_t> walked;
      int rc = indexes.top();
      for (; rc == 0; rc = indexes.skip(1)) walked.push_back(reader->recordNumber());
      ASSERT_EQ(rc, xb::r4eof) << tag->name() << lastError(engine);
      run.reset();
      std::vector<std::uint32_t> want;
      for (const auto& entry : scanOrder(*reader, *tag)) want.push_back(entry.second);
      if (tag->descending()) std::reverse(want.begin(), want.end());
      EXPECT_EQ(walked, want) << tag->name();
    }
    EXPECT_GT(reader->recordCount(), initial) << "the appends that reached the file whole stay";
    EXPECT_FALSE(xb::Journal::hotOnDisk(path));
  }
}

}  // namespace
