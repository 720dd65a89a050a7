#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "IndexChecker.h"
#include "IndexTestSupport.h"
#include "xbase/CdxFile.h"
#include "xbase/IndexHold.h"
#include "xbase/IndexKeySorter.h"

namespace xb {
namespace {

// A million 10-byte keys sorted and loaded in a child process, whose peak
// memory must stay under 256 MB.
TEST(IndexBuildMemory, MillionKeysBuildWithinTheMemoryBudget) {
  xbtest::IndexScratch scratch;
  const std::string path = scratch.file("BIG.CDX");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CdxFile cdx;
    std::string error;
    if (cdx.create(path, error) != 0) ::_exit(2);
    auto hold = std::make_unique<IndexHold>(cdx.pages(), LockPolicy{}, true);
    int code;
    IndexTree* t = cdx.addTag({"BIG", 10, KeyKind::Character, false, false, "K", ""}, code, error);
    IndexKeySorter sorter(10);
    char key[16];
    for (std::uint32_t r = 1; r <= 1000000; ++r) {
      std::snprintf(key, sizeof key, "%010u", (r * 2654435761u) % 1000000007u);
      sorter.add(std::string(key, 10), r);
    }
    sorter.finish();
    t->build(sorter);
    hold.reset();  // writes the pages
    struct rusage use {};
    ::getrusage(RUSAGE_SELF, &use);
    ::_exit(use.ru_maxrss < 256 * 1024 ? 0 : 3);  // kilobytes
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: create failed, 3: over 256 MB";
  CdxFile cdx;
  std::string error;
  ASSERT_EQ(cdx.open(path, true, error), 0) << error;
  IndexHold hold(cdx.pages(), {}, false);
  ASSERT_NE(cdx.tag("BIG"), nullptr);
  auto check = xbtest::checkIndexTree(*cdx.tag("BIG"));
  EXPECT_EQ(check.error, "");
  EXPECT_EQ(check.entries.size(), 1000000u);
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long statusKb(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kb = -1;
  const std::size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
  std::fclose(status);
  return kb;
}

// The sorter's budget covers what sorting a full buffer takes besides the
// records (an order item for each), for short keys and long: in a child
// process the peak grows by no more than the budget while three buffers'
// worth of keys go through runs on disk and come out in order.
TEST(IndexBuildMemory, TheSorterKeepsToItsBudget) {
  constexpr std::size_t kBudget = 32u << 20;
  for (int width : {4, 20}) {
    SCOPED_TRACE(width);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const long before = statusKb("VmRSS");
      const std::uint32_t count = static_cast<std::uint32_t>(3 * kBudget / (width + 4 + 16));
      {
        IndexKeySorter sorter(width, kBudget);
        std::string key(static_cast<std::size_t>(width), ' ');
        for (std::uint32_t r = 1; r <= count; ++r) {
          const std::uint32_t v = (r * 2654435761u) % 1000000007u;
          for (std::size_t b = 0; b < 4; ++b) key[b] = static_cast<char>(v >> (24 - 8 * b));
          sorter.add(key, r);
        }
        sorter.finish();
        std::string last, k;
        std::uint32_t recno = 0, seen = 0;
        while (sorter.next(k, recno)) {
          if (seen++ > 0 && k < last) ::_exit(2);
          last = k;
        }
        if (seen != count) ::_exit(2);
      }
      const long grown = statusKb("VmHWM") - before;
      ::_exit(grown <= static_cast<long>(kBudget / 1024) + 2048 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: keys lost or out of order, 3: over the budget";
  }
}

}  // namespace
}  // namespace xb
