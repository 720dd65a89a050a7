/*
 * Checks the 512-byte page form of index nodes byte by byte. A test fills an IndexNode, encodes it
 * under a NodeFormat (key length and fill byte) and looks at fixed offsets; the leaf tests also
 * decode the page and compare the entries. In a leaf, entries grow upward from byte 24 while key
 * bytes grow downward from the page end, so many expected numbers are sums against 488, which is
 * 512 - 24. The last test spoils a good page and expects both decoders to throw.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "xbase/CompactNode.h"
#include "xbase/IndexFault.h"
#include "xbase/IndexNode.h"

namespace xb {
namespace {

const NodeFormat kTen{10, ' '};

// Keys are filled with blanks to the 10 bytes kTen calls for, and entries stay in the order given,
// so callers must list them in ascending key order.
IndexNode leafOf(std::initializer_list<std::pair<const char*, std::uint32_t>> items) {
  IndexNode n;
  n.attr = IndexNode::kLeaf;
  for (auto [key, recno] : items) {
    std::string k(key);
    k.resize(10, ' ');
    n.entries.push_back({k, recno, IndexNode::kNone});
  }
  return n;
}

TEST(IndexNode, LeafEntriesPackRecnoDuplicateAndTrailingCounts) {
  // Second key shares "AB" with the first and ends in three blanks: the
  // entry for record 5 is 5 | 2<<16 | 3<<20 = 0x320005, bytes 05 00 32.
  IndexNode n = leafOf({{"ABCDEFGHIJ", 1}, {"ABXYZQW", 5}});
  std::uint8_t page[512];
  ASSERT_TRUE(indexnode::encode(n, kTen, page));
  EXPECT_EQ(page[20], 16);  // record-number bits
  EXPECT_EQ(page[21], 4);
  EXPECT_EQ(page[22], 4);
  EXPECT_EQ(page[23], 3);
  EXPECT_EQ(page[27], 0x05);
  EXPECT_EQ(page[28], 0x00);
  EXPECT_EQ(page[29], 0x32);
  EXPECT_EQ(std::memcmp(page + 502, "ABCDEFGHIJ", 10), 0);  // first key ends the page
  EXPECT_EQ(std::memcmp(page + 497, "XYZQW", 5), 0);
  // Free bytes left: 488 less two 3-byte entries, 10 bytes of the first key and 5 of the second
  // gives 467.
  EXPECT_EQ(page[12] | page[13] << 8, 488 - 2 * 3 - 10 - 5);
  IndexNode back;
  indexnode::decode(page, kTen, back, "t");
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[1].key, "ABXYZQW   ");
  EXPECT_EQ(back.entries[1].recno, 5u);
}

TEST(IndexNode, EntriesWidenForLargeRecordNumbers) {
  IndexNode n = leafOf({{"A", 70000}, {"B", 16777000}});
  std::uint8_t page[512];
  ASSERT_TRUE(indexnode::encode(n, kTen, page));
  // 70000 needs 17 bits; with two 4-bit counts that makes 25, one too many for three bytes. Four
  // bytes leave 24 bits for the record number, and 16777000 is still below 2^24 = 16777216.
  EXPECT_EQ(page[23], 4);
  EXPECT_EQ(page[20], 24);
  IndexNode back;
  indexnode::decode(page, kTen, back, "t");
  EXPECT_EQ(back.entries[0].recno, 70000u);
  EXPECT_EQ(back.entries[1].recno, 16777000u);
}

TEST(IndexNode, NumericKeysDropTrailingZeroBytes) {
  const NodeFormat f{8, '\0'};
  IndexNode n;
  n.attr = IndexNode::kLeaf;
  // The explicit length 8 keeps the zero bytes, which would otherwise end the literal after two
  // characters.
  n.entries.push_back({std::string("\xBF\xF0\0\0\0\0\0\0", 8), 1, IndexNode::kNone});
  std::uint8_t page[512];
  ASSERT_TRUE(indexnode::encode(n, f, page));
  EXPECT_EQ(page[12] | page[13] << 8, 488 - 3 - 2);
  IndexNode back;
  indexnode::decode(page, f, back, "t");
  EXPECT_EQ(back.entries[0].key, n.entries[0].key);
}

TEST(IndexNode, InteriorEntriesAreFullKeysWithBigEndianPointers) {
  IndexNode n;
  n.attr = IndexNode::kRoot;
  n.entries.push_back({"KEY1      ", 7, 0x0600});
  std::uint8_t page[512];
  ASSERT_TRUE(indexnode::encode(n, kTen, page));
  // Entries start at byte 12, so the 10-byte key ends at 22, where record 7 and child 0x0600
  // follow, high byte first. At 18 bytes an entry, the 500 bytes after the head hold 27.
  const std::uint8_t want[] = {0, 0, 0, 7, 0, 0, 6, 0};
  EXPECT_EQ(std::memcmp(page + 22, want, 8), 0);
  EXPECT_EQ(kTen.interiorCapacity(), 27);
}

TEST(IndexNode, FullLeafIsRefused) {
  IndexNode n;
  n.attr = IndexNode::kLeaf;
  // Neighbours share at most the tens digit, so 40 keys store 9 bytes and 5 store 10. That is 410
  // key bytes plus 45 * 3 for entries, 545 in total against 488 available.
  for (int i = 0; i < 45; ++i) {
    char key[11];
    std::snprintf(key, sizeof key, "%02dQWERTYUI", i);
    n.entries.push_back({std::string(key, 10), static_cast<std::uint32_t>(i), IndexNode::kNone});
  }
  std::uint8_t page[512];
  EXPECT_FALSE(indexnode::encode(n, kTen, page));
}

TEST(IndexNode, DamagedPagesAreReportedNotTrusted) {
  std::uint8_t good[512];
  ASSERT_TRUE(indexnode::encode(leafOf({{"AAAA", 1}, {"AAAB", 2}}), kTen, good));
  struct Case {
    const char* what;
    void (*spoil)(std::uint8_t*);
  };
  // Each case breaks one rule: 255 entries would need 765 bytes; 30 record bits plus two counts of
  // 4 make 38, not the 24 of a 3-byte entry; 150 entries leave only 38 bytes for keys; 0x12 claims
  // two bytes shared with a key before the first; 28 interior entries exceed the capacity of 27.
  const Case cases[] = {
      {"attribute", [](std::uint8_t* p) { p[0] = 9; }},
      {"count",
       [](std::uint8_t* p) {
         p[2] = 0xFF;
         p[3] = 0x00;
       }},
      {"widths", [](std::uint8_t* p) { p[20] = 30; }},
      {"key area overlaps entries", [](std::uint8_t* p) { p[2] = 150; }},
      {"first entry with a duplicate count", [](std::uint8_t* p) { p[26] = 0x12; }},
      {"interior count",
       [](std::uint8_t* p) {
         p[0] = 1;
         p[2] = 28;
       }},
  };
  for (const auto& c : cases) {
    std::uint8_t page[512];
    std::memcpy(page, good, sizeof page);
    c.spoil(page);
    // Both decoders: to entry objects and to the compact form trees keep.
    for (int compact : {0, 1}) {
      IndexNode n;
      try {
        if (compact)
          CompactNode::decode(page, kTen, "bad.cdx");
        else
          indexnode::decode(page, kTen, n, "bad.cdx");
        ADD_FAILURE() << c.what << " not detected";
      } catch (const IndexFault& f) {
        EXPECT_EQ(f.code(), e4index) << c.what;
        EXPECT_NE(std::string(f.what()).find("bad.cdx"), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace xb
