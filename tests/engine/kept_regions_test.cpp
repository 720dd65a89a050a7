// The journal keeps each region once per change: a region added twice is
// refused until the change ends, whatever the mix of whole index pages and
// other regions, and nothing of one change is left for the next.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "xbase/KeptRegions.h"

namespace xb {
namespace {

TEST(KeptRegions, EachRegionOncePerChange) {
  // Pages on both sides of a word of bits, far out, and regions that share
  // a page's offset or length without being one.
  const std::vector<std::pair<std::uint64_t, std::size_t>> regions{
      {0, 512},   {512 * 63, 512}, {512 * 64, 512}, {512ull * 3000000, 512},
      {512, 511}, {513, 512},      {512, 1024},     {1, 7},
      {512, 512}};
  KeptRegions kept;
  for (int change = 0; change < 3; ++change) {
    for (const auto& [offset, n] : regions) EXPECT_TRUE(kept.add(offset, n)) << offset << "," << n;
    for (const auto& [offset, n] : regions) EXPECT_FALSE(kept.add(offset, n)) << offset << "," << n;
    kept.clear();
  }
}

}  // namespace
}  // namespace xb
