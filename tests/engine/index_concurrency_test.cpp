/*
 * Builds a 30-record table with its production index, closes it, and forks three processes that
 * each make 120 random changes to it. Each child opens the file through an Engine of its own, so
 * only the files are shared. The children answer through their exit codes: below 200 is a count of
 * appended records, 200 to 205 tells which step failed. The parent adds up the counts, reopens the
 * table and checks its size and tags.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "IndexTableFixture.h"

namespace xb {
namespace {

// Several processes append, edit, delete and recall in one indexed table at
// once; afterwards every tag must hold exactly what the records say.
// Each child answers the number of records it appended as its exit code.
int childWork(const std::string& path, unsigned seed) {
  Engine engine;
  engine.settings.lockDelay = 1;
  Table* table = Table::open(engine, path);
  if (!table) return 200;
  TableIndexes indexes(*table);
  if (indexes.openProduction() != 0 || indexes.tags().size() != 5) return 201;
  std::mt19937 rng(seed);
  int appended = 0;
  // The number of rounds bounds the answer: at most 120 appends stay below the failure codes and
  // fit the 8 bits of an exit status.
  for (int op = 0; op < 120; ++op) {
    const char* cities[] = {"TPE", "KHH", "TNN"};
    const std::string cty = cities[rng() % 3];
    const std::string road(1, static_cast<char>('A' + rng() % 5));
    const unsigned what = rng() % 10;
    if (what < 4) {
      if (table->appendStart() != 0) return 202;
      xbtest::putRecord(*table, cty, road, static_cast<int>(rng() % 40) - 20, 2460000 + rng() % 9);
      if (table->append() != 0) return 203;
      ++appended;
      continue;
    }
    const std::uint32_t r = 1 + rng() % table->recordCount();
    // The lock comes before the read, so the image edited below is the one no other process can
    // change until unlock.
    if (table->lockRecord(r) != 0 || table->go(r) != 0) return 204;
    if (what < 8)
      xbtest::putRecord(*table, cty, road, static_cast<int>(rng() % 40) - 20, 2460000 + rng() % 9);
    else if (what == 8)
      table->deleteRecord();
    else
      table->recall();
    if (table->write() != 0 || table->unlock() != 0) return 205;
  }
  table->close();
  return appended;
}

TEST(IndexConcurrency, ProcessesWritingAtOnceLeaveEveryTagConsistent) {
  xbtest::IndexScratch scratch;
  const std::string path = scratch.file("SHARED.DBF");
  {
    Engine engine;
    Table* table = Table::create(engine, path, xbtest::roadFields());
    ASSERT_NE(table, nullptr);
    for (int i = 0; i < 30; ++i) {
      ASSERT_EQ(table->appendStart(), 0);
      xbtest::putRecord(*table, "TPE", std::string(1, static_cast<char>('A' + i % 5)), i, 2460000);
      ASSERT_EQ(table->append(), 0);
    }
    TableIndexes indexes(*table);
    ASSERT_NE(indexes.create("", xbtest::roadTags()), nullptr);
    table->close();
  }
  std::vector<pid_t> children;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // _exit keeps the child from running on into the parent's test code and from flushing stdio
    // buffers copied by the fork.
    if (pid == 0) ::_exit(childWork(path, seed));
    children.push_back(pid);
  }
  int appended = 0;
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_LT(WEXITSTATUS(status), 200) << "child failed with " << WEXITSTATUS(status);
    appended += WEXITSTATUS(status);
  }
  Engine engine;
  Table* table = Table::open(engine, path);
  ASSERT_NE(table, nullptr);
  // Deleting only marks a record, so appends alone move the count.
  EXPECT_EQ(table->recordCount(), static_cast<std::uint32_t>(30 + appended));
  TableIndexes indexes(*table);
  ASSERT_EQ(indexes.openProduction(), 0);
  xbtest::expectTagsTrue(indexes);
  table->close();
}

}  // namespace
}  // namespace xb
