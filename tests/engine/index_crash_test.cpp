#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "IndexTableFixture.h"
#include "xbase/CdxFile.h"

namespace xb {
namespace {

// A process killed while it appends under the append lock (its index pages
// gathered and written as it goes) leaves a journal that the next open rolls
// back: every tag is true at once, and a reindex in place succeeds too.
// It says on `ready` when it has flushed a first time, so the kill falls
// in the middle of its work however slow the machine.
[[noreturn]] void appendUntilKilled(const std::string& path, int ready) {
  Engine engine;
  engine.settings.lockDelay = 1;
  Table* table = Table::open(engine, path);
  if (!table) ::_exit(200);
  TableIndexes indexes(*table);
  if (indexes.openProduction() != 0) ::_exit(201);
  if (table->lockAppend() != 0) ::_exit(202);
  for (int i = 0;; ++i) {
    table->appendStart();
    xbtest::putRecord(*table, i % 2 ? "TPE" : "KHH", std::string(1, static_cast<char>('A' + i % 7)),
                      i % 50, 2460000 + i % 9);
    if (table->append() != 0) ::_exit(203);
    if (i % 97 == 0) table->flush();
    if (i == 97 * 3 && ::write(ready, "r", 1) != 1) ::_exit(204);
  }
}

TEST(IndexCrash, RebuildRepairsTagsAfterAKillMidUpdate) {
  xbtest::IndexScratch scratch;
  const std::string path = scratch.file("CRASH.DBF");
  {
    Engine engine;
    Table* table = Table::create(engine, path, xbtest::roadFields());
    ASSERT_NE(table, nullptr);
    TableIndexes indexes(*table);
    ASSERT_NE(indexes.create("", xbtest::roadTags()), nullptr);
    table->close();
  }
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) appendUntilKilled(path, ready[1]);
  ::close(ready[1]);
  char said = 0;
  const bool appending = ::read(ready[0], &said, 1) == 1;
  ::close(ready[0]);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(appending && WIFSIGNALED(status))
      << "the child ended by itself with " << WEXITSTATUS(status);

  Engine engine;
  std::string lastError;
  engine.onError = [&](int, const std::string& text) { lastError = text; };
  Table* table = Table::open(engine, path);
  ASSERT_NE(table, nullptr) << lastError;
  const std::uint32_t records = table->recordCount();
  EXPECT_GT(records, 0u);
  {
    TableIndexes indexes(*table);
    ASSERT_EQ(indexes.openProduction(), 0) << lastError;
    xbtest::expectTagsTrue(indexes);
    ASSERT_EQ(indexes.reindex(nullptr), 0) << lastError;
    xbtest::expectTagsTrue(indexes);
  }
  EXPECT_EQ(table->recordCount(), records);
  table->close();
}

// A torn index file (garbage in every node page, as a writer that died
// while writing them would leave without the journal) is never used
// silently: its open or first read answers e4index naming the file, and the
// repair rebuilds it in place from the tag descriptions in its headers.
TEST(IndexCrash, TornIndexIsReportedAndRepairedInPlace) {
  xbtest::IndexScratch scratch;
  const std::string path = scratch.file("TORN.DBF");
  Engine engine;
  std::string lastError;
  engine.onError = [&](int, const std::string& text) { lastError = text; };
  Table* table = Table::create(engine, path, xbtest::roadFields());
  ASSERT_NE(table, nullptr);
  std::set<std::uint32_t> headers{0, 512};
  {
    TableIndexes indexes(*table);
    ASSERT_NE(indexes.create("", xbtest::roadTags()), nullptr);
    for (int i = 0; i < 3000; ++i) {
      table->appendStart();
      xbtest::putRecord(*table, i % 3 ? "TPE" : "KHH", std::to_string(i * 7919 % 10007), i % 50,
                        2460000 + i % 9);
      ASSERT_EQ(table->append(), 0);
    }
    ASSERT_EQ(table->flush(), 0);
  }
  const std::string cdx = scratch.file("TORN.CDX");
  {
    // Tag headers and the tag directory are left whole.
    CdxFile file;
    std::string error;
    ASSERT_EQ(file.open(cdx, true, error), 0) << error;
    IndexHold hold(file.pages(), {}, false);
    file.directory().walk(
        [&](std::uint32_t offset, const IndexNode&, int) { headers.insert(offset); });
    for (const auto& tag : file.tags()) {
      headers.insert(tag.header);
      headers.insert(tag.header + 512);
    }
  }
  const auto size = std::filesystem::file_size(cdx);
  {
    // Every node page of the tags gets bytes of no page at all: torn.
    std::fstream io(cdx, std::ios::binary | std::ios::in | std::ios::out);
    std::mt19937 rng(7);
    for (std::uint64_t page = 1024; page < size; page += 512) {
      if (headers.count(static_cast<std::uint32_t>(page))) continue;
      std::string bytes(512, '\0');
      for (char& c : bytes) c = static_cast<char>(rng());
      bytes[0] = static_cast<char>(rng() % 4);
      io.seekp(static_cast<std::streamoff>(page));
      io.write(bytes.data(), 512);
    }
  }
  struct stat before {};
  ASSERT_EQ(::stat(cdx.c_str(), &before), 0);
  {
    TableIndexes indexes(*table);
    int code = indexes.openProduction();
    if (code == 0) {
      // The roots may have survived: then the first walk finds the damage.
      IndexTag* tag = indexes.tag("ROADS");
      indexes.select(tag);
      code = indexes.top();
      for (int n = 0; code == 0 && n < 4000; ++n) code = indexes.skip(1);
    }
    EXPECT_EQ(code, e4index);
    EXPECT_NE(lastError.find("TORN.CDX"), std::string::npos) << lastError;
    ASSERT_NE(indexes.repair(""), nullptr) << lastError;
    xbtest::expectTagsTrue(indexes);
  }
  struct stat after {};
  ASSERT_EQ(::stat(cdx.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "rebuilt in place";
  table->close();
}

// A table file cut off inside a record (a copy that stopped, a full disk):
// the partial record and the ones after it are gone, and the production
// index that still has their keys is rebuilt before the count is mended;
// a read-only open is refused until then.
TEST(IndexCrash, TableCutInsideARecordGetsItsIndexRebuilt) {
  xbtest::IndexScratch scratch;
  const std::string path = scratch.file("CUT.DBF");
  Engine engine;
  std::string lastError;
  engine.onError = [&](int, const std::string& text) { lastError = text; };
  Table* table = Table::create(engine, path, xbtest::roadFields());
  ASSERT_NE(table, nullptr);
  const std::uint64_t header = static_cast<std::uint64_t>(table->headerLength());
  const std::uint64_t width = static_cast<std::uint64_t>(table->recordWidth());
  {
    TableIndexes indexes(*table);
    ASSERT_NE(indexes.create("", xbtest::roadTags()), nullptr);
    for (int i = 0; i < 100; ++i) {
      table->appendStart();
      xbtest::putRecord(*table, "TPE", std::to_string(i), i, 2460000 + i);
      ASSERT_EQ(table->append(), 0);
    }
  }
  ASSERT_EQ(table->close(), 0);
  std::filesystem::resize_file(path, header + 60 * width + width / 2);

  engine.settings.readOnly = true;
  EXPECT_EQ(Table::open(engine, path), nullptr);
  EXPECT_NE(lastError.find("inside record 61"), std::string::npos) << lastError;
  engine.settings.readOnly = false;

  table = Table::open(engine, path);
  ASSERT_NE(table, nullptr) << lastError;
  EXPECT_EQ(table->recordCount(), 60u);
  {
    TableIndexes indexes(*table);
    ASSERT_EQ(indexes.openProduction(), 0) << lastError;
    xbtest::expectTagsTrue(indexes);
  }
  ASSERT_EQ(table->close(), 0);
  std::ifstream in(path, std::ios::binary);
  char head[8] = {};
  in.read(head, 8);
  EXPECT_EQ(static_cast<unsigned char>(head[4]), 60u) << "the count is mended";
}

}  // namespace
}  // namespace xb
