#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

}  // namespace
}  // namespace xb
