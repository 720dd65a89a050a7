// Leaves edited in place, one entry in or out, against the whole-node
// encoder: an edit either lays the page out byte for byte as encode lays
// out the changed entries, or refuses and leaves the page alone, and only
// when encode would need other widths or the entries no longer fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "xbase/CompactNode.h"
#include "xbase/IndexNode.h"

namespace xb {
namespace {

using Page = std::vector<std::uint8_t>;
using Entries = std::vector<IndexNode::Entry>;

IndexNode leafOf(const Entries& entries) {
  IndexNode n;
  n.attr = IndexNode::kLeaf;
  n.left = 1024;
  n.right = IndexNode::kNone;
  n.entries = entries;
  return n;
}

Page encoded(const Entries& entries, const NodeFormat& f, bool& fits) {
  Page page(512);
  fits = indexnode::encode(leafOf(entries), f, page.data());
  return page;
}

std::uint32_t maxRecno(const Entries& entries) {
  std::uint32_t m = 0;
  for (const auto& e : entries) m = std::max(m, e.recno);
  return m;
}

const char* keyAt(const Entries& entries, std::size_t i) {
  return i < entries.size() ? entries[i].key.data() : nullptr;
}

// Inserts (key, recno) at its place, or removes entry `index` when key is
// empty, both ways; answers whether the edit was made in place. freeTrue:
// the edit may go by the page's free-space count.
bool editBothWays(Entries& entries, const NodeFormat& f, int index, const std::string& key,
                  std::uint32_t recno, Page& page, bool freeTrue) {
  bool fits = false;
  page = encoded(entries, f, fits);
  EXPECT_TRUE(fits);
  const Page before = page;
  const std::size_t at = static_cast<std::size_t>(index);
  const Entries old = entries;
  const char* prev = at > 0 ? old[at - 1].key.data() : nullptr;
  bool done;
  if (key.empty()) {
    entries.erase(entries.begin() + index);
    done = indexnode::removeFromLeaf(page.data(), f, index, prev, keyAt(old, at + 1),
                                     maxRecno(entries), freeTrue);
  } else {
    entries.insert(entries.begin() + index, IndexNode::Entry{key, recno, IndexNode::kNone});
    done = indexnode::insertIntoLeaf(page.data(), f, index, key.data(), recno, prev, keyAt(old, at),
                                     maxRecno(entries), freeTrue);
  }
  const Page whole = encoded(entries, f, fits);
  if (done) {
    EXPECT_TRUE(fits);
    EXPECT_EQ(page, whole) << "an edit in place differs from the whole encoding";
  } else {
    EXPECT_EQ(page, before) << "a refused edit changed the page";
    // Refused only when encode lays the page out with other widths, or
    // cannot at all.
    EXPECT_TRUE(!fits || whole[23] != before[23]) << "refused an edit that fits";
  }
  return done;
}

std::string padded(std::string k, const NodeFormat& f) {
  k.resize(static_cast<std::size_t>(f.keyLength), f.filler);
  return k;
}

Entries entriesOf(std::initializer_list<std::pair<const char*, std::uint32_t>> items,
                  const NodeFormat& f) {
  Entries out;
  for (auto [k, r] : items) out.push_back({padded(k, f), r, IndexNode::kNone});
  return out;
}

struct EditCase {
  const char* name;
  NodeFormat format;
  Entries start;
  int index;
  std::string key;  // empty: remove entry `index`
  std::uint32_t recno;
  bool inPlace;
};

class LeafEdits : public ::testing::TestWithParam<EditCase> {};

TEST_P(LeafEdits, MatchTheWholeEncoding) {
  const EditCase& c = GetParam();
  for (bool freeTrue : {false, true}) {
    Entries entries = c.start;
    Page page;
    EXPECT_EQ(editBothWays(entries, c.format, c.index, c.key, c.recno, page, freeTrue), c.inPlace)
        << "free space trusted: " << freeTrue;
  }
}

const NodeFormat kChar{10, ' '};
const NodeFormat kNumber{8, '\0'};
const NodeFormat kLong{240, ' '};

Entries abc() {
  return entriesOf({{"ABC", 1}, {"ABD", 2}, {"ABDX", 3}, {"B", 4}}, kChar);
}

// 37 keys sharing nothing, 3 + 10 bytes each, fill 481 of a leaf's 488.
Entries full() {
  Entries out;
  for (int i = 0; i < 37; ++i) {
    std::string k(10, 'A' + i);
    out.push_back({k, static_cast<std::uint32_t>(i + 1), IndexNode::kNone});
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeafEdits,
    ::testing::Values(
        EditCase{"InsertFirst", kChar, abc(), 0, padded("AA", kChar), 9, true},
        EditCase{"InsertMiddleSharingMore", kChar, abc(), 2, padded("ABDA", kChar), 9, true},
        EditCase{"InsertLast", kChar, abc(), 4, padded("C", kChar), 9, true},
        EditCase{"InsertIntoEmpty", kChar, {}, 0, padded("Q", kChar), 1, true},
        EditCase{"InsertDuplicateKey", kChar, abc(), 2, padded("ABD", kChar), 7, true},
        EditCase{"InsertAllFiller", kChar, abc(), 0, padded("", kChar), 5, true},
        // A blank-ended key before one that goes on past its blanks.
        EditCase{"InsertBeforeALongerKey", kChar, entriesOf({{"AB X", 1}}, kChar), 0,
                 padded("AB", kChar), 2, true},
        EditCase{"InsertWidensEntries", kChar, abc(), 4, padded("C", kChar), 70000, false},
        EditCase{"InsertIntoFullLeaf", kChar, full(), 37, std::string(10, 'z'), 99, false},
        EditCase{"RemoveFirst", kChar, abc(), 0, "", 0, true},
        EditCase{"RemoveMiddle", kChar, abc(), 1, "", 0, true},
        EditCase{"RemoveLast", kChar, abc(), 3, "", 0, true},
        EditCase{"RemoveOnly", kChar, entriesOf({{"A", 1}}, kChar), 0, "", 0, true},
        EditCase{"RemoveDuplicate", kChar, entriesOf({{"AB", 1}, {"AB", 2}, {"AB", 3}}, kChar), 1,
                 "", 0, true},
        EditCase{"RemoveNarrowsEntries", kChar, entriesOf({{"A", 1}, {"B", 70000}}, kChar), 1, "",
                 0, false},
        EditCase{"RemoveFromFullLeaf", kChar, full(), 0, "", 0, true},
        EditCase{"NumberKeysDropZeroBytes",
                 kNumber,
                 {{std::string("\x80\x01\0\0\0\0\0\0", 8), 1, IndexNode::kNone},
                  {std::string("\x80\x02\0\0\0\0\0\0", 8), 2, IndexNode::kNone}},
                 1,
                 std::string("\x80\x01\x05\0\0\0\0\0", 8),
                 3,
                 true},
        EditCase{"LongKeysEightRecordBits", kLong, {}, 0, padded("K", kLong), 255, true},
        EditCase{"LongKeysWidenPast255", kLong, entriesOf({{"K", 1}}, kLong), 1, padded("L", kLong),
                 256, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Random leaves of keys with shared beginnings, trailing filler and
// duplicates, edited at every kind of place until full and back to empty.
TEST(LeafEditsAtRandom, MatchTheWholeEncodingInEveryFormat) {
  for (const NodeFormat& f : {kChar, kNumber, NodeFormat{30, ' '}, kLong}) {
    std::mt19937 rng(static_cast<unsigned>(f.keyLength));
    Entries entries;
    int inPlace = 0;
    auto randomKey = [&] {
      std::string k(static_cast<std::size_t>(f.keyLength), f.filler);
      const int length = static_cast<int>(rng() % static_cast<unsigned>(f.keyLength + 1));
      for (int i = 0; i < length; ++i) k[static_cast<std::size_t>(i)] = "AB \x01"[rng() % 4];
      return k;
    };
    for (int step = 0; step < 4000; ++step) {
      const bool grow = step % 400 < 300;  // fill for a while, then drain
      Page page;
      if (!grow && !entries.empty()) {
        const int index = static_cast<int>(rng() % entries.size());
        if (editBothWays(entries, f, index, "", 0, page, step % 2 == 0)) ++inPlace;
        continue;
      }
      const std::string k = randomKey();
      const std::uint32_t recno = rng() % 8 == 0 ? rng() % 20000000 + 1 : rng() % 200 + 1;
      const auto at = std::lower_bound(
          entries.begin(), entries.end(), std::pair(k, recno), [](const auto& e, const auto& x) {
            return e.key != x.first ? e.key < x.first : e.recno < x.second;
          });
      if (at != entries.end() && at->key == k && at->recno == recno) continue;
      const Entries before = entries;
      const bool done = editBothWays(entries, f, static_cast<int>(at - entries.begin()), k, recno,
                                     page, step % 2 == 0);
      if (done) ++inPlace;
      bool fits = false;
      encoded(entries, f, fits);
      if (!fits) entries = before;  // a full leaf: the tree would split it
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(inPlace, 500) << "key length " << f.keyLength;
  }
}

// An edit goes by a leaf's free-space count only when decoding found it
// true: a page from elsewhere with a wrong count is read entry by entry.
TEST(LeafEditsAtRandom, AFreeSpaceCountIsTrustedOnlyWhenItAddsUp) {
  bool fits = false;
  Page page = encoded(abc(), kChar, fits);
  ASSERT_TRUE(fits);
  EXPECT_TRUE(CompactNode::decode(page.data(), kChar, "t").freeSpaceTrue());
  EXPECT_TRUE(CompactNode::from(leafOf(abc()), kChar.keyLength).freeSpaceTrue());
  page[12] = static_cast<std::uint8_t>(page[12] - 1);
  const CompactNode wrong = CompactNode::decode(page.data(), kChar, "t");
  EXPECT_FALSE(wrong.freeSpaceTrue());
  Entries entries = abc();
  entries.push_back({padded("C", kChar), 9, IndexNode::kNone});
  ASSERT_TRUE(indexnode::insertIntoLeaf(page.data(), kChar, 4, entries[4].key.data(), 9,
                                        entries[3].key.data(), nullptr, 9, false));
  EXPECT_EQ(page, encoded(entries, kChar, fits)) << "the count is written afresh";
}

}  // namespace
}  // namespace xb
