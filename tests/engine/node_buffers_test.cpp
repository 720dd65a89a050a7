#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "xbase/NodeBuffers.h"

namespace xb {
namespace {

struct Taken {
  std::uint32_t* words;
  std::size_t size;
  std::uint32_t mark;
};

Taken take(NodeBuffers& pool, std::size_t asked, std::uint32_t mark) {
  std::size_t size = asked;
  std::uint32_t* words = pool.take(size);
  EXPECT_GE(size, asked);
  if (size <= 1024) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(words) % 64, 0u) << "asked " << asked;
  }
  for (std::size_t i = 0; i < size; ++i) words[i] = mark + static_cast<std::uint32_t>(i);
  return {words, size, mark};
}

void expectIntact(const std::vector<Taken>& live) {
  for (const Taken& t : live)
    for (std::size_t i = 0; i < t.size; ++i)
      ASSERT_EQ(t.words[i], t.mark + static_cast<std::uint32_t>(i)) << "buffer " << t.mark;
}

// Buffers of every size, from one word to past the largest step, come and
// go at random over several blocks: none overlaps another, a buffer given
// back and taken again included.
TEST(NodeBuffers, BuffersOfEverySizeKeepTheirWordsWhileOthersComeAndGo) {
  NodeBuffers pool;
  std::mt19937 rng(5);
  std::vector<Taken> live;
  std::uint32_t mark = 0;
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 600; ++i) live.push_back(take(pool, 1 + rng() % 1200, (mark += 1u << 12)));
    std::shuffle(live.begin(), live.end(), rng);
    for (std::size_t i = 0; i < live.size() / 2; ++i) pool.give(live[i].words, live[i].size);
    live.erase(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(live.size() / 2));
    expectIntact(live);
  }
  EXPECT_GT(pool.blockBytes(), 2u << 20);  // a huge block came into use
  for (const Taken& t : live) pool.give(t.words, t.size);
}

// Once every buffer is back (a tree let all its nodes go), the same
// buffers again fit in the blocks already taken: what a tree keeps is
// bounded by what it used at most.
TEST(NodeBuffers, BlocksAreCarvedAgainOnceEveryBufferIsBack) {
  NodeBuffers pool;
  std::mt19937 rng(9);
  std::vector<std::size_t> sizes;
  for (int i = 0; i < 6000; ++i) sizes.push_back(16 + rng() % 400);
  std::size_t blocks = 0;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<Taken> live;
    std::uint32_t mark = 0;
    for (std::size_t s : sizes) live.push_back(take(pool, s, (mark += 1u << 12)));
    expectIntact(live);
    if (pass == 0) blocks = pool.blockBytes();
    EXPECT_EQ(pool.blockBytes(), blocks) << "pass " << pass;
    for (const Taken& t : live) pool.give(t.words, t.size);
  }
}

}  // namespace
}  // namespace xb
