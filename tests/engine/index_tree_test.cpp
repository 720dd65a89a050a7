#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <set>

#include "IndexChecker.h"
#include "IndexTestSupport.h"
#include "xbase/CdxFile.h"
#include "xbase/IndexFault.h"
#include "xbase/IndexHold.h"
#include "xbase/IndexKeySorter.h"

namespace xb {
namespace {

using Model = std::set<std::pair<std::string, std::uint32_t>>;

class IndexTreeTest : public ::testing::Test {
 protected:
  IndexTree& makeTag(int keyLength, bool unique = false, KeyKind kind = KeyKind::Character) {
    std::string error;
    EXPECT_EQ(cdx.create(scratch.file("T.CDX"), error), 0) << error;
    IndexHold hold(cdx.pages(), {}, true);
    IndexTagParams spec{"T", keyLength, kind, unique, false, "K", ""};
    int code = 0;
    IndexTree* t = cdx.addTag(spec, code, error);
    EXPECT_NE(t, nullptr) << error;
    return *t;
  }
  std::string key(std::uint32_t n, int len) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%08u", n);
    std::string k(buf);
    k.resize(static_cast<std::size_t>(len), ' ');
    return k;
  }
  void expectMatches(IndexTree& tree, const Model& model) {
    IndexHold hold(cdx.pages(), {}, false);
    auto check = xbtest::checkIndexTree(tree);
    ASSERT_EQ(check.error, "");
    ASSERT_EQ(check.entries.size(), model.size());
    EXPECT_TRUE(std::equal(model.begin(), model.end(), check.entries.begin()));
  }
  // Removes a random entry one time in removeOneIn, else puts (k, recno)
  // in when new (later: deferred, inside a batch).
  void randomChange(IndexTree& tree, Model& model, std::mt19937& rng, int removeOneIn,
                    const std::string& k, std::uint32_t recno, bool later) {
    if (rng() % static_cast<unsigned>(removeOneIn) == 0 && !model.empty()) {
      auto it = model.begin();
      std::advance(it, rng() % model.size());
      EXPECT_TRUE(tree.remove(it->first, it->second));
      model.erase(it);
    } else if (model.insert({k, recno}).second) {
      if (later)
        tree.insertLater(k, recno);
      else
        EXPECT_TRUE(tree.insert(k, recno));
    }
  }
  // Each node's page is what the whole-node encoder makes of its entries.
  void expectPagesAsEncoded(IndexTree& tree) {
    IndexHold hold(cdx.pages(), {}, false);
    const NodeFormat f = tree.format();
    tree.walk([&](std::uint32_t offset, const IndexNode& n, int) {
      std::uint8_t page[IndexPageFile::kPageSize];
      ASSERT_TRUE(indexnode::encode(n, f, page));
      EXPECT_EQ(std::memcmp(page, cdx.pages().page(offset), sizeof page), 0)
          << "node at " << offset;
    });
  }
  xbtest::IndexScratch scratch;
  CdxFile cdx;
};

TEST_F(IndexTreeTest, RandomInsertsAndRemovesKeepTheTreeSound) {
  IndexTree& tree = makeTag(12);
  std::mt19937 rng(7);
  Model model;
  for (int round = 0; round < 6; ++round) {
    IndexHold hold(cdx.pages(), {}, true);
    for (int i = 0; i < 1500; ++i) {
      const std::uint32_t recno = rng() % 5000 + 1;
      // Few distinct keys, so duplicates ordered by record number abound.
      const std::string k = key(rng() % 300 * 7, 12);
      if (rng() % 3 == 0 && !model.empty()) {
        auto it = model.begin();
        std::advance(it, rng() % model.size());
        EXPECT_TRUE(tree.remove(it->first, it->second));
        model.erase(it);
      } else if (model.insert({k, recno}).second) {
        EXPECT_TRUE(tree.insert(k, recno));
      }
    }
    EXPECT_FALSE(tree.remove(key(999999, 12), 1));
  }
  expectMatches(tree, model);
  {
    IndexHold hold(cdx.pages(), {}, true);
    for (const auto& [k, r] : model) EXPECT_TRUE(tree.remove(k, r));
  }
  expectMatches(tree, {});
  // Emptied pages went to the free list: a smaller refill does not grow the file.
  struct stat before {};
  ::stat(scratch.file("T.CDX").c_str(), &before);
  {
    IndexHold hold(cdx.pages(), {}, true);
    for (std::uint32_t i = 1; i <= 300; ++i) tree.insert(key(i, 12), i);
  }
  struct stat after {};
  ::stat(scratch.file("T.CDX").c_str(), &after);
  EXPECT_LE(after.st_size, before.st_size);
}

// Leaves and separators edited in place, one entry at a time and in
// batches, entries widening on the way: each page is what the whole-node
// encoder makes of the entries its decoded node holds.
TEST_F(IndexTreeTest, PagesEditedInPlaceAreWhatTheEncoderWrites) {
  IndexTree& tree = makeTag(12);
  std::mt19937 rng(5);
  Model model;
  for (int round = 0; round < 8; ++round) {
    const bool batch = round % 2 == 1;
    if (batch) cdx.pages().beginBatch();
    {
      IndexHold hold(cdx.pages(), {}, true);
      for (int i = 0; i < 800; ++i) {
        // Record numbers past 65,535 in the later rounds widen leaves.
        const std::uint32_t recno = rng() % (round < 4 ? 60000 : 200000) + 1;
        const std::string k = key(rng() % 400 * 11, 12);
        randomChange(tree, model, rng, 3, k, recno, batch);
      }
    }
    if (batch) cdx.pages().endBatch();
  }
  expectMatches(tree, model);
  expectPagesAsEncoded(tree);
}

// Nodes decoded under read holds (their pages read for the decode alone)
// and then changed under write holds, leaves split with their neighbours'
// links set in place: every page is still what the encoder makes of its
// decoded node, and another handle reads the same entries.
TEST_F(IndexTreeTest, NodesReadToSeekAreChangedAsNodesReadToWrite) {
  IndexTree& tree = makeTag(10);
  std::mt19937 rng(29);
  Model model;
  {
    IndexHold hold(cdx.pages(), {}, true);
    for (std::uint32_t i = 1; i <= 3000; ++i) {
      const std::string k = key(rng() % 9000, 10);
      if (model.insert({k, i}).second) tree.insert(k, i);
    }
  }
  // A second handle rewrites the file: the first handle's cache goes and
  // its next reads come from the file.
  CdxFile other;
  std::string error;
  ASSERT_EQ(other.open(scratch.file("T.CDX"), false, error), 0) << error;
  for (int round = 0; round < 12; ++round) {
    {
      IndexHold hold(other.pages(), {}, true);
      const std::string k = key(rng() % 9000, 10);
      if (model.insert({k, 9000u + static_cast<std::uint32_t>(round)}).second)
        other.tag("T")->insert(k, 9000u + static_cast<std::uint32_t>(round));
    }
    // Every other round in a batch: the probes then read pages changed but
    // not yet written.
    const bool batch = round % 2 == 1;
    if (batch) cdx.pages().beginBatch();
    auto change = [&] {
      IndexHold hold(cdx.pages(), {}, true);
      for (int i = 0; i < 75; ++i) {
        const std::string k = key(rng() % 9000, 10);
        randomChange(tree, model, rng, 4, k, rng() % 8000 + 1, false);
      }
    };
    change();
    {
      IndexHold hold(cdx.pages(), {}, false);
      IndexTree::Pos pos;
      for (int probe = 0; probe < 200; ++probe) {
        const std::string k = key(rng() % 9000, 10);
        const auto want = model.lower_bound({k, 0});
        ASSERT_EQ(tree.lowerBound(k, 0, pos), want != model.end());
        if (want != model.end()) {
          EXPECT_EQ(std::make_pair(pos.key, pos.recno), *want);
        }
      }
    }
    change();
    if (batch) cdx.pages().endBatch();
  }
  expectMatches(tree, model);
  expectPagesAsEncoded(tree);
  IndexHold hold(other.pages(), {}, false);
  auto check = xbtest::checkIndexTree(*other.tag("T"));
  ASSERT_EQ(check.error, "");
  EXPECT_TRUE(std::equal(model.begin(), model.end(), check.entries.begin(), check.entries.end()));
}

// A cache far smaller than the tree: pages and decoded nodes are let go
// (least recently used first) and read again, also inside batches that
// write their pages half way, and every answer stays right.
TEST_F(IndexTreeTest, ASmallCacheLetsPagesGoAndKeepsEveryAnswer) {
  IndexTree& tree = makeTag(10);
  cdx.pages().setCacheLimit(16);
  std::mt19937 rng(11);
  Model model;
  for (int round = 0; round < 30; ++round) {
    const bool batch = round % 3 == 2;
    if (batch) cdx.pages().beginBatch();
    for (int hold = 0; hold < 4; ++hold) {
      IndexHold h(cdx.pages(), {}, true);
      for (int i = 0; i < 60; ++i) {
        const std::uint32_t recno = rng() % 20000 + 1;
        const std::string k = key(rng() % 5000 * 3, 10);
        randomChange(tree, model, rng, 4, k, recno, batch);
      }
    }
    if (batch) cdx.pages().endBatch();
    IndexHold h(cdx.pages(), {}, false);
    IndexTree::Pos pos;
    for (int probe = 0; probe < 20 && !model.empty(); ++probe) {
      auto it = model.begin();
      std::advance(it, rng() % model.size());
      EXPECT_TRUE(tree.find(it->first, it->second, pos));
      EXPECT_FALSE(tree.find(it->first, 999999, pos));
      // Between entries: the next one, also past the end of a leaf.
      const auto above = model.upper_bound({it->first, 999999});
      if (above == model.end()) {
        EXPECT_FALSE(tree.lowerBound(it->first, 999999, pos));
      } else {
        ASSERT_TRUE(tree.lowerBound(it->first, 999999, pos));
        EXPECT_EQ(std::make_pair(pos.key, pos.recno), *above);
      }
    }
  }
  expectMatches(tree, model);
  CdxFile other;
  std::string error;
  ASSERT_EQ(other.open(scratch.file("T.CDX"), false, error), 0) << error;
  IndexHold hold(other.pages(), {}, false);
  auto check = xbtest::checkIndexTree(*other.tag("T"));
  ASSERT_EQ(check.error, "");
  EXPECT_TRUE(std::equal(model.begin(), model.end(), check.entries.begin(), check.entries.end()));
}

// Binary keys (numbers) walked both ways and counted under a cache of a
// few nodes: each call may find the leaf it stood on let go and decode it
// again, sibling by sibling.
TEST_F(IndexTreeTest, WalksBothWaysUnderATinyCacheMeetEveryEntry) {
  IndexTree& tree = makeTag(8, false, KeyKind::Numeric);
  cdx.pages().setCacheLimit(8);
  std::mt19937 rng(13);
  Model model;
  {
    IndexHold hold(cdx.pages(), {}, true);
    for (std::uint32_t i = 1; i <= 4000; ++i) {
      const double value = static_cast<double>(static_cast<int>(rng() % 2001) - 1000) / 8;
      const std::string k = indexkey::fromNumber(value);
      model.insert({k, i});
      tree.insert(k, i);
    }
  }
  IndexHold hold(cdx.pages(), {}, false);
  EXPECT_EQ(tree.count(), model.size());
  IndexTree::Pos pos;
  std::vector<std::pair<std::string, std::uint32_t>> seen;
  for (bool more = tree.first(pos); more; more = tree.next(pos))
    seen.emplace_back(pos.key, pos.recno);
  EXPECT_TRUE(std::equal(model.begin(), model.end(), seen.begin(), seen.end()));
  seen.clear();
  for (bool more = tree.last(pos); more; more = tree.prev(pos))
    seen.emplace_back(pos.key, pos.recno);
  EXPECT_TRUE(std::equal(model.rbegin(), model.rend(), seen.begin(), seen.end()));
  for (int probe = 0; probe < 300; ++probe) {
    const std::string k =
        indexkey::fromNumber(static_cast<double>(static_cast<int>(rng() % 2101) - 1050) / 8);
    const std::uint32_t recno = rng() % 4100;
    const auto want = model.lower_bound({k, recno});
    ASSERT_EQ(tree.lowerBound(k, recno, pos), want != model.end());
    if (want != model.end()) {
      EXPECT_EQ(std::make_pair(pos.key, pos.recno), *want);
    }
  }
}

// Long keys make a deep tree with more interior nodes than a tiny cache
// holds: the decoded nodes still keep to their limit (interior ones go too
// when leaves alone do not make room) and every seek stays right.
TEST_F(IndexTreeTest, DecodedNodesOfADeepTreeKeepToTheirLimit) {
  IndexTree& tree = makeTag(120);
  cdx.pages().setCacheLimit(8);
  const std::size_t limit = 8 * IndexPageFile::kPageSize * 2;
  std::mt19937 rng(23);
  std::vector<std::pair<std::string, std::uint32_t>> entries;
  {
    IndexHold hold(cdx.pages(), {}, true);
    for (std::uint32_t i = 1; i <= 3000; ++i) {
      std::string k(120, ' ');
      for (int c = 0; c < 40; ++c)
        k[static_cast<std::size_t>(c)] = static_cast<char>('A' + rng() % 26);
      entries.emplace_back(k, i);
      tree.insert(k, i);
    }
  }
  IndexHold hold(cdx.pages(), {}, false);
  // One call may add a whole path to what the start of the call left.
  int depth = 0;
  std::size_t largest = 0;
  tree.walk([&](std::uint32_t offset, const IndexNode&, int d) {
    depth = std::max(depth, d);
    largest = std::max(largest, tree.node(offset).bytes());
  });
  ASSERT_GT(depth, 4);
  const std::size_t bound = limit + static_cast<std::size_t>(depth + 1) * largest;
  IndexTree::Pos pos;
  for (int probe = 0; probe < 2000; ++probe) {
    const auto& [k, recno] = entries[rng() % entries.size()];
    ASSERT_TRUE(tree.find(k, recno, pos));
    ASSERT_LE(tree.nodeBytes(), bound) << "after " << probe << " seeks";
  }
}

// FNV-1a of every node page and its place, in the order the tree walks them.
std::uint64_t treeDigest(IndexTree& tree, CdxFile& cdx) {
  IndexHold hold(cdx.pages(), {}, false);
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&h](const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  tree.walk([&](std::uint32_t offset, const IndexNode&, int) {
    mix(reinterpret_cast<const std::uint8_t*>(&offset), sizeof offset);
    mix(cdx.pages().page(offset), IndexPageFile::kPageSize);
  });
  return h;
}

// Leaves that no longer take an entry are encoded whole or split, one entry
// at a time and in batches, keys rising, falling and at random, entries
// widening: every page and its place is what the splits always made (the
// digests of the trees the whole-node encoder split), so files stay byte
// for byte what they were.
TEST_F(IndexTreeTest, SplitsCutWhereTheyAlwaysHave) {
  struct Case {
    const char* name;
    int keyLength;
    bool batch;
    std::function<std::pair<std::string, std::uint32_t>(std::uint32_t i, std::mt19937&)> entry;
    std::uint32_t count;
    std::uint64_t digest;
  };
  const Case cases[] = {
      {"rising", 10, false,
       [&](std::uint32_t i, std::mt19937&) { return std::pair(key(i, 10), i); }, 20000,
       6095513699087298082u},
      {"rising, batched", 20, true,
       [&](std::uint32_t i, std::mt19937&) { return std::pair(key(i / 3, 20), i); }, 20000,
       5102384738588001122u},
      {"falling", 8, false,
       [&](std::uint32_t i, std::mt19937&) { return std::pair(key(90000 - i, 8), i); }, 10000,
       17401644683294273808u},
      {"random, widening", 12, false,
       [&](std::uint32_t i, std::mt19937& rng) {
         return std::pair(key(rng() % 5000 * 7, 12), i * 25 + rng() % 25);
       },
       12000, 14948921601436971362u},
      {"random, widening, batched", 12, true,
       [&](std::uint32_t i, std::mt19937& rng) {
         return std::pair(key(rng() % 5000 * 7, 12), i * 25 + rng() % 25);
       },
       12000, 3723861713823099275u},
      {"long shared beginnings", 40, false,
       [&](std::uint32_t, std::mt19937& rng) {
         return std::pair("SHARED BEGINNING " + key(rng() % 100000, 23),
                          static_cast<std::uint32_t>(rng() % 60000 + 1));
       },
       6000, 8885103331660119382u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexTree& tree = makeTag(c.keyLength);
    std::mt19937 rng(17);
    Model model;
    if (c.batch) cdx.pages().beginBatch();
    {
      IndexHold hold(cdx.pages(), {}, true);
      for (std::uint32_t i = 1; i <= c.count; ++i) {
        const auto [k, recno] = c.entry(i, rng);
        if (!model.insert({k, recno}).second) continue;
        if (c.batch)
          tree.insertLater(k, recno);
        else
          EXPECT_TRUE(tree.insert(k, recno));
      }
    }
    if (c.batch) cdx.pages().endBatch();
    expectMatches(tree, model);
    EXPECT_EQ(treeDigest(tree, cdx), c.digest);
  }
}

TEST_F(IndexTreeTest, LongestKeysSplitIntoOneOrTwoEntryLeaves) {
  IndexTree& tree = makeTag(240);
  Model model;
  std::mt19937 rng(3);
  IndexHold hold(cdx.pages(), {}, true);
  for (std::uint32_t i = 0; i < 400; ++i) {
    std::string k(240, 'x');
    for (auto& c : k) c = static_cast<char>('A' + rng() % 26);
    const std::uint32_t recno = 70000 + i;  // needs wider leaf entries
    model.insert({k, recno});
    tree.insert(k, recno);
  }
  auto check = xbtest::checkIndexTree(tree);
  ASSERT_EQ(check.error, "");
  EXPECT_TRUE(std::equal(model.begin(), model.end(), check.entries.begin()));
}

TEST_F(IndexTreeTest, UniqueTagKeepsTheFirstHolderOfAKey) {
  IndexTree& tree = makeTag(6, true);
  IndexHold hold(cdx.pages(), {}, true);
  EXPECT_TRUE(tree.insert("AAA", 5));
  EXPECT_FALSE(tree.insert("AAA", 2));
  EXPECT_TRUE(tree.insert("AAB", 1));
  auto check = xbtest::checkIndexTree(tree);
  ASSERT_EQ(check.error, "");
  ASSERT_EQ(check.entries.size(), 2u);
  EXPECT_EQ(check.entries[0].second, 5u);
}

class VectorSource : public SortedKeySource {
 public:
  explicit VectorSource(std::vector<std::pair<std::string, std::uint32_t>> v) : v_(std::move(v)) {}
  bool next(std::string& key, std::uint32_t& recno) override {
    if (i_ >= v_.size()) return false;
    key = v_[i_].first;
    recno = v_[i_++].second;
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::uint32_t>> v_;
  std::size_t i_ = 0;
};

TEST_F(IndexTreeTest, BulkBuildMakesFullSoundTreesOfEverySize) {
  IndexTree& tree = makeTag(10);
  for (std::uint32_t n : {0u, 1u, 30u, 31u, 900u, 30000u}) {
    std::vector<std::pair<std::string, std::uint32_t>> input;
    for (std::uint32_t i = 1; i <= n; ++i) input.emplace_back(key(i * 3, 10), i);
    {
      IndexHold hold(cdx.pages(), {}, true);
      VectorSource source(input);
      tree.build(source);
    }
    Model model(input.begin(), input.end());
    expectMatches(tree, model);
  }
  // A build after inserts replaces them and leaves a tree that still takes inserts.
  IndexHold hold(cdx.pages(), {}, true);
  tree.insert(key(1, 10), 99999);
  auto check = xbtest::checkIndexTree(tree);
  EXPECT_EQ(check.error, "");
  EXPECT_EQ(check.entries.size(), 30001u);
}

TEST_F(IndexTreeTest, SorterSpillsRunsAndMergesInKeyThenRecordOrder) {
  IndexKeySorter sorter(10, 64 * 1024);  // tiny budget: many runs
  std::mt19937 rng(11);
  Model model;
  for (std::uint32_t i = 1; i <= 20000; ++i) {
    const std::string k = key(rng() % 5000, 10);
    sorter.add(k, i);
    model.insert({k, i});
  }
  sorter.finish();
  EXPECT_GT(sorter.runCount(), 2u);
  std::string k;
  std::uint32_t r;
  auto it = model.begin();
  while (sorter.next(k, r)) {
    ASSERT_NE(it, model.end());
    EXPECT_EQ(k, it->first);
    EXPECT_EQ(r, it->second);
    ++it;
  }
  EXPECT_EQ(it, model.end());
}

// Keys shorter than, as long as and longer than the eight bytes the sort
// orders by first, with bytes a signed compare would misplace, sorted in
// memory and through runs on disk.
TEST_F(IndexTreeTest, SorterOrdersBinaryKeysOfEveryWidth) {
  std::mt19937 rng(17);
  for (int width : {1, 5, 8, 9, 16}) {
    for (std::size_t budget : {std::size_t{64} << 20, std::size_t{16} * 1024}) {
      SCOPED_TRACE(testing::Message() << "width " << width << " budget " << budget);
      IndexKeySorter sorter(width, budget);
      Model model;
      for (std::uint32_t i = 1; i <= 5000; ++i) {
        std::string k(static_cast<std::size_t>(width), '\0');
        for (char& c : k) c = "\x00\x7F\x80\xFF"[rng() % 4];
        const std::uint32_t recno = rng() % 3 == 0 ? 0x01000000u + i : i;
        sorter.add(k, recno);
        model.insert({k, recno});
      }
      sorter.finish();
      EXPECT_EQ(sorter.runCount() > 1, budget < 1024 * 1024);
      std::vector<std::pair<std::string, std::uint32_t>> out;
      std::string k;
      std::uint32_t r;
      while (sorter.next(k, r)) out.emplace_back(k, r);
      EXPECT_TRUE(std::equal(model.begin(), model.end(), out.begin(), out.end()));
    }
  }
}

TEST_F(IndexTreeTest, NavigationSeekAndFraction) {
  IndexTree& tree = makeTag(10);
  {
    IndexHold hold(cdx.pages(), {}, true);
    for (std::uint32_t i = 1; i <= 3000; ++i) tree.insert(key(i * 2, 10), i);
  }
  IndexHold hold(cdx.pages(), {}, false);
  IndexTree::Pos pos;
  ASSERT_TRUE(tree.first(pos));
  EXPECT_EQ(pos.recno, 1u);
  EXPECT_DOUBLE_EQ(tree.fraction(pos), 0.0);
  std::uint32_t walked = 1;
  while (tree.next(pos)) ++walked;
  EXPECT_EQ(walked, 3000u);
  ASSERT_TRUE(tree.last(pos));
  EXPECT_EQ(pos.recno, 3000u);
  EXPECT_DOUBLE_EQ(tree.fraction(pos), 1.0);
  std::uint32_t back = 1;
  while (tree.prev(pos)) ++back;
  EXPECT_EQ(back, 3000u);
  EXPECT_EQ(pos.recno, 1u);
  // An odd key falls between two even ones; partial keys match prefixes.
  ASSERT_TRUE(tree.lowerBound(key(1001, 10), 0, pos));
  EXPECT_EQ(pos.recno, 501u);
  ASSERT_TRUE(tree.lowerBound("0000", 0, pos));
  EXPECT_EQ(pos.recno, 1u);
  EXPECT_FALSE(tree.lowerBound("9", 0, pos));
  EXPECT_TRUE(tree.find(key(1000, 10), 500, pos));
  EXPECT_FALSE(tree.find(key(1000, 10), 501, pos));
  ASSERT_TRUE(tree.atFraction(0.5, pos));
  EXPECT_NEAR(static_cast<double>(pos.recno), 1500.0, 60.0);
  EXPECT_NEAR(tree.fraction(pos), 0.5, 0.02);
  EXPECT_EQ(tree.count(), 3000u);
}

// A seek given a position starts at its leaf when that holds the answer;
// it must land where a search from the root does, from any position and
// for any sought pair: in the leaf, past it, before it inside a run of
// equal keys from the leaf before, far off, and after the tree changed.
TEST_F(IndexTreeTest, SeeksFromAPositionLandAsFromTheRoot) {
  IndexTree& tree = makeTag(10);
  const auto fill = [&](std::uint32_t from, std::uint32_t to, std::uint32_t odd) {
    IndexHold hold(cdx.pages(), {}, true);
    // Runs of four equal keys, so that runs cross leaves.
    for (std::uint32_t i = from; i <= to; ++i)
      tree.insert(key((i - from + 4) / 4 * 2 + odd, 10), i);
  };
  fill(1, 4000, 0);
  std::vector<IndexTree::Pos> at;
  {
    IndexHold hold(cdx.pages(), {}, false);
    IndexTree::Pos p;
    for (bool any = tree.first(p); any; any = tree.next(p)) at.push_back(p);
  }
  std::mt19937 rng(11);
  const auto trySeeks = [&] {
    IndexHold hold(cdx.pages(), {}, false);
    for (int trial = 0; trial < 20000; ++trial) {
      IndexTree::Pos from = at[rng() % at.size()];
      const long base = std::stol(from.key.substr(0, 8));
      const long spread[] = {3, 40, 400, 5000};
      const long s = spread[trial % 4];
      const long n =
          std::max(0L, base - s + static_cast<long>(rng() % static_cast<unsigned>(2 * s)));
      std::string sought = key(static_cast<std::uint32_t>(n), 10);
      if (trial % 5 == 0) sought.resize(6);  // a partial key
      const std::uint32_t recnos[] = {0, from.recno, from.recno + 1, 0xFFFFFFFFu};
      const std::uint32_t recno = recnos[rng() % 4];
      SCOPED_TRACE(sought + " " + std::to_string(recno) + " from " + from.key + " " +
                   std::to_string(from.recno));
      IndexTree::Pos fresh;
      const bool found = tree.lowerBound(sought, recno, fresh);
      ASSERT_EQ(tree.lowerBound(sought, recno, from), found);
      if (!found) continue;
      ASSERT_EQ(from.key, fresh.key);
      ASSERT_EQ(from.recno, fresh.recno);
      ASSERT_EQ(from.leaf, fresh.leaf);
      ASSERT_EQ(from.index, fresh.index);
    }
  };
  trySeeks();
  // Odd keys between them split every leaf: the old positions are stale.
  fill(4001, 8000, 1);
  trySeeks();
}

TEST_F(IndexTreeTest, PositionSurvivesChangesAroundIt) {
  IndexTree& tree = makeTag(10);
  IndexHold hold(cdx.pages(), {}, true);
  for (std::uint32_t i = 1; i <= 100; ++i) tree.insert(key(i, 10), i);
  IndexTree::Pos pos;
  ASSERT_TRUE(tree.find(key(50, 10), 50, pos));
  tree.remove(key(50, 10), 50);  // the current entry goes away
  ASSERT_TRUE(tree.next(pos));
  EXPECT_EQ(pos.recno, 51u);
  tree.insert(key(50, 10), 50);
  ASSERT_TRUE(tree.prev(pos));
  EXPECT_EQ(pos.recno, 50u);
}

// A reader whose decoded nodes fill several blocks of its node buffers lets
// them all go when another handle writes, and decodes the changed tree into
// the same blocks: every seek answers from the new pages, none from a buffer
// still holding an old node or one handed out twice.
TEST_F(IndexTreeTest, NodesDecodedAgainAfterAnotherHandleWroteAnswerFromTheNewPages) {
  IndexTree& tree = makeTag(10);
  std::mt19937 rng(31);
  Model model;
  auto change = [&](int n) {
    IndexHold hold(cdx.pages(), {}, true);
    for (int i = 0; i < n; ++i)
      randomChange(tree, model, rng, 5, key(rng() % 100000, 10), rng() % 50000 + 1, false);
  };
  change(20000);
  CdxFile other;
  std::string error;
  ASSERT_EQ(other.open(scratch.file("T.CDX"), false, error), 0) << error;
  IndexTree& reader = *other.tag("T");
  auto seekAll = [&] {
    IndexHold hold(other.pages(), {}, false);
    IndexTree::Pos pos;
    for (const auto& [k, r] : model) ASSERT_TRUE(reader.find(k, r, pos)) << k << " " << r;
    for (int probe = 0; probe < 500; ++probe) {
      const std::string k = key(rng() % 100000, 10);
      const std::uint32_t recno = rng() % 50000;
      const auto want = model.lower_bound({k, recno});
      ASSERT_EQ(reader.lowerBound(k, recno, pos), want != model.end());
      if (want != model.end()) {
        EXPECT_EQ(std::make_pair(pos.key, pos.recno), *want);
      }
    }
  };
  seekAll();
  for (int round = 0; round < 3; ++round) {
    change(3000);
    seekAll();
  }
}

TEST_F(IndexTreeTest, SecondHandleSeesChangesThroughTheChangeCounter) {
  IndexTree& tree = makeTag(10);
  {
    IndexHold hold(cdx.pages(), {}, true);
    tree.insert(key(1, 10), 1);
  }
  CdxFile other;
  std::string error;
  ASSERT_EQ(other.open(scratch.file("T.CDX"), false, error), 0) << error;
  auto countIn = [](CdxFile& f) {
    IndexHold hold(f.pages(), {}, false);
    return f.tag("T")->count();
  };
  EXPECT_EQ(countIn(other), 1u);  // pages now cached in `other`
  {
    IndexHold hold(cdx.pages(), {}, true);
    for (std::uint32_t i = 2; i <= 500; ++i) tree.insert(key(i, 10), i);
  }
  EXPECT_EQ(countIn(other), 500u);
  {
    IndexHold hold(other.pages(), {}, true);
    other.tag("T")->remove(key(7, 10), 7);
  }
  EXPECT_EQ(countIn(cdx), 499u);
  // While one handle holds the write lock, the other's single try is refused.
  IndexHold writer(cdx.pages(), {}, true);
  IndexHold reader(other.pages(), {1, 0}, false);
  EXPECT_EQ(reader.code(), r4locked);
}

}  // namespace
}  // namespace xb
