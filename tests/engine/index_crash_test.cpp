#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "IndexTableFixture.h"

namespace xb {
namespace {

// A process killed while it appends, flushing its gathered index pages as it
// goes, may leave the index torn; the maintenance rebuild (the index file
// deleted and made again from the tag descriptions) makes every tag true and
// no record is lost. A reindex in place answers an error for a torn file,
// never a false success.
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
  ASSERT_NE(table, nullptr);
  const std::uint32_t records = table->recordCount();
  EXPECT_GT(records, 0u);
  {
    TableIndexes torn(*table);
    if (torn.openProduction() == 0) {
      const int rc = torn.reindex(nullptr);
      if (rc == 0)
        xbtest::expectTagsTrue(torn);
      else
        EXPECT_EQ(rc, e4index) << lastError;
    }
  }
  table->close();
  std::filesystem::remove(scratch.file("CRASH.CDX"));
  table = Table::open(engine, path);
  ASSERT_NE(table, nullptr);
  TableIndexes indexes(*table);
  ASSERT_NE(indexes.create("", xbtest::roadTags()), nullptr) << lastError;
  xbtest::expectTagsTrue(indexes);
  EXPECT_EQ(table->recordCount(), records);
  table->close();
}

}  // namespace
}  // namespace xb
