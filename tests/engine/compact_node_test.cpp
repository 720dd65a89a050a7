#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "xbase/CompactNode.h"

namespace xb {
namespace {

using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

// Bytes that tell a signed compare, a byte order mix-up and the filler
// apart; few of them, so neighbouring keys share long prefixes.
std::string binaryKey(std::mt19937& rng, int width) {
  static const char kBytes[] = {'\x00', '\x01', '\x7F', '\x80', '\xFF', 'A'};
  std::string k(static_cast<std::size_t>(width), '\0');
  for (char& c : k) c = kBytes[rng() % sizeof kBytes];
  return k;
}

Entries entriesOf(const IndexNode& n) {
  Entries out;
  for (const auto& e : n.entries) out.emplace_back(e.key, e.recno);
  return out;
}

// A leaf of the sorted entries from the first on, as many as its page
// takes, encoded into page.
IndexNode fullLeaf(const Entries& all, const NodeFormat& format, std::uint8_t* page,
                   std::uint32_t left = IndexNode::kNone, std::uint32_t right = IndexNode::kNone) {
  IndexNode leaf;
  leaf.attr = IndexNode::kLeaf;
  leaf.left = left;
  leaf.right = right;
  for (const auto& [k, r] : all) {
    leaf.entries.push_back({k, r, IndexNode::kNone});
    if (!indexnode::encode(leaf, format, page)) {
      leaf.entries.pop_back();
      break;
    }
  }
  EXPECT_TRUE(indexnode::encode(leaf, format, page));
  return leaf;
}

// What a search must answer: the first entry at or above (key, recno).
int expectedBound(const Entries& entries, const std::string& key, std::uint32_t recno) {
  return static_cast<int>(std::lower_bound(entries.begin(), entries.end(), std::pair(key, recno)) -
                          entries.begin());
}

// Every entry, each one's neighbours in record number and random keys
// between and beyond them.
void expectSearchesAgree(const CompactNode& c, const Entries& entries, std::mt19937& rng,
                         int width) {
  std::vector<std::pair<std::string, std::uint32_t>> probes;
  for (const auto& [k, r] : entries) {
    probes.emplace_back(k, r);
    probes.emplace_back(k, r - 1);
    probes.emplace_back(k, r + 1);
  }
  for (int i = 0; i < 200; ++i) probes.emplace_back(binaryKey(rng, width), rng() % 100);
  probes.emplace_back(std::string(static_cast<std::size_t>(width), '\0'), 0);
  probes.emplace_back(std::string(static_cast<std::size_t>(width), '\xFF'), 0xFFFFFFFFu);
  for (const auto& [k, r] : probes)
    ASSERT_EQ(c.lowerBound(k.data(), r), expectedBound(entries, k, r)) << "width " << width;
}

TEST(CompactNode, LeavesOfEveryKeyWidthHoldAndFindTheirEntries) {
  std::mt19937 rng(5);
  for (int width : {1, 3, 7, 8, 9, 15, 16, 17, 33, 240}) {
    SCOPED_TRACE(width);
    const NodeFormat format{width, '\0'};
    // Sorted keys, some repeated under several record numbers, as full as
    // a leaf page takes them.
    std::vector<std::pair<std::string, std::uint32_t>> all;
    for (int i = 0; i < 400; ++i) {
      const std::string k = binaryKey(rng, width);
      for (int d = 0, n = 1 + static_cast<int>(rng() % 3); d < n; ++d)
        all.emplace_back(k, 1 + rng() % 70000);
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::uint8_t page[512];
    const IndexNode leaf = fullLeaf(all, format, page, 1024, 2048);
    const CompactNode c = CompactNode::decode(page, format, "t.cdx");
    ASSERT_TRUE(c.leaf());
    EXPECT_FALSE(c.root());
    EXPECT_EQ(c.left, 1024u);
    EXPECT_EQ(c.right, 2048u);
    const Entries want = entriesOf(leaf);
    ASSERT_EQ(c.size(), static_cast<int>(want.size()));
    EXPECT_EQ(entriesOf(c.expand()), want);
    EXPECT_EQ(entriesOf(CompactNode::from(leaf, width).expand()), want);
    expectSearchesAgree(c, want, rng, width);
  }
}

// Leaves the decoder rebuilds in moves of eight bytes where it can: keys
// whose stored bytes or trailing fillers run past eight, and a leaf of one
// key under many record numbers whose entries reach the end of the page.
TEST(CompactNode, LeavesOfLongBlankTailsAndRepeatedKeysDecodeWhole) {
  struct Case {
    const char* what;
    int width;
    char filler;
    std::function<std::string(std::mt19937&, int)> key;
  };
  const std::vector<Case> cases{
      {"short text in long blanks", 40, ' ',
       [](std::mt19937& rng, int i) {
         std::string k(static_cast<std::size_t>(rng() % 12), 'A');
         for (char& c : k) c = static_cast<char>('A' + rng() % 3);
         return k + std::to_string(i % 7);
       }},
      {"long stored parts", 24, ' ',
       [](std::mt19937& rng, int) {
         std::string k(24, ' ');
         for (std::size_t c = 0; c < 20; ++c) k[c] = static_cast<char>('a' + rng() % 26);
         return k;
       }},
      {"one key", 10, ' ', [](std::mt19937&, int) { return std::string("SAME"); }},
      {"one binary key", 8, '\0', [](std::mt19937&, int) { return std::string(8, '\x7F'); }},
  };
  std::mt19937 rng(17);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NodeFormat format{c.width, c.filler};
    Entries all;
    for (int i = 0; i < 400; ++i) {
      std::string k = c.key(rng, i);
      k.resize(static_cast<std::size_t>(c.width), c.filler);
      all.emplace_back(k, 1 + static_cast<std::uint32_t>(i));
    }
    std::sort(all.begin(), all.end());
    std::uint8_t page[512];
    const IndexNode leaf = fullLeaf(all, format, page);
    const Entries want = entriesOf(leaf);
    EXPECT_EQ(entriesOf(CompactNode::decode(page, format, "t.cdx").expand()), want);
    IndexNode decoded;
    indexnode::decode(page, format, decoded, "t.cdx");
    EXPECT_EQ(entriesOf(decoded), want);
  }
}

TEST(CompactNode, InteriorNodesKeepTheirChildren) {
  std::mt19937 rng(9);
  for (int width : {4, 8, 12, 100}) {
    SCOPED_TRACE(width);
    const NodeFormat format{width, ' '};
    IndexNode node;
    node.attr = IndexNode::kRoot;
    std::vector<std::string> keys;
    for (int i = 0; i < format.interiorCapacity(); ++i) keys.push_back(binaryKey(rng, width));
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i)
      node.entries.push_back(
          {keys[i], static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(512 * (i + 3))});
    std::uint8_t page[512];
    ASSERT_TRUE(indexnode::encode(node, format, page));
    for (const CompactNode& c :
         {CompactNode::decode(page, format, "t.cdx"), CompactNode::from(node, width)}) {
      ASSERT_FALSE(c.leaf());
      ASSERT_TRUE(c.root());
      const IndexNode back = c.expand();
      ASSERT_EQ(back.entries.size(), node.entries.size());
      for (int i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c.child(i), node.entries[static_cast<std::size_t>(i)].child);
        EXPECT_EQ(back.entries[static_cast<std::size_t>(i)].child, c.child(i));
      }
      expectSearchesAgree(c, entriesOf(node), rng, width);
    }
  }
}

// A leaf's highest record number, with and without each entry, as entries
// come in and go out: the highest one going, repeated and coming back.
TEST(CompactNode, HighestRecordNumberFollowsEveryEdit) {
  std::mt19937 rng(11);
  CompactNode c = CompactNode::from(IndexNode{}, 4);
  std::vector<std::uint32_t> recnos;
  for (int step = 0; step < 3000; ++step) {
    const bool in = recnos.size() < 2 || (recnos.size() < 60 && rng() % 3 != 0);
    if (in) {
      // Few numbers, so the highest often comes in twice.
      const std::uint32_t r = 1 + rng() % 80;
      const int at = static_cast<int>(rng() % (recnos.size() + 1));
      c.insertAt(at, "KKKK", r);
      recnos.insert(recnos.begin() + at, r);
    } else {
      // The highest goes half the time.
      const auto top = std::max_element(recnos.begin(), recnos.end());
      const int at = rng() % 2 ? static_cast<int>(top - recnos.begin())
                               : static_cast<int>(rng() % recnos.size());
      c.eraseAt(at);
      recnos.erase(recnos.begin() + at);
    }
    ASSERT_EQ(c.maxRecno(), *std::max_element(recnos.begin(), recnos.end())) << "step " << step;
    const int skip = static_cast<int>(rng() % recnos.size());
    std::uint32_t without = 0;
    for (std::size_t i = 0; i < recnos.size(); ++i)
      if (static_cast<int>(i) != skip) without = std::max(without, recnos[i]);
    ASSERT_EQ(c.maxRecno(skip), without) << "step " << step;
  }
}

// A tree decodes a missed node into the buffer of one it let go: leaves and
// interior nodes of other sizes and key widths before must leave no trace.
TEST(CompactNode, ANodeDecodedIntoAnotherOnesBufferReadsAsDecodedAfresh) {
  std::mt19937 rng(13);
  auto pageOf = [&](int width, bool leaf, int count) {
    const NodeFormat format{width, '\0'};
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back(binaryKey(rng, width));
    std::sort(keys.begin(), keys.end());
    IndexNode node;
    node.attr = leaf ? IndexNode::kLeaf : 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      node.entries.push_back({keys[i], static_cast<std::uint32_t>(i + 1),
                              leaf ? IndexNode::kNone : static_cast<std::uint32_t>(512 * (i + 3))});
    std::vector<std::uint8_t> page(512);
    EXPECT_TRUE(indexnode::encode(node, format, page.data()));
    return std::pair(format, page);
  };
  const std::vector<std::pair<NodeFormat, std::vector<std::uint8_t>>> pages = {
      pageOf(8, true, 30),  pageOf(8, true, 2),   pageOf(8, false, 20),
      pageOf(33, true, 12), pageOf(4, false, 40), pageOf(240, true, 1)};
  for (std::size_t from = 0; from < pages.size(); ++from) {
    for (std::size_t to = 0; to < pages.size(); ++to) {
      SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
      const auto& [format, page] = pages[to];
      CompactNode spare =
          CompactNode::decode(pages[from].second.data(), pages[from].first, "t.cdx");
      const CompactNode c = CompactNode::decode(page.data(), format, "t.cdx", std::move(spare));
      const CompactNode fresh = CompactNode::decode(page.data(), format, "t.cdx");
      ASSERT_EQ(c.leaf(), fresh.leaf());
      ASSERT_EQ(c.size(), fresh.size());
      for (int i = 0; i < c.size(); ++i) {
        EXPECT_EQ(c.key(i), fresh.key(i));
        EXPECT_EQ(c.recno(i), fresh.recno(i));
        if (!c.leaf()) {
          EXPECT_EQ(c.child(i), fresh.child(i));
        }
      }
      expectSearchesAgree(c, entriesOf(fresh.expand()), rng, format.keyLength);
    }
  }
}

}  // namespace
}  // namespace xb
