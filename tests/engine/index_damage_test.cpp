/*
 * Checks that a spoiled index file is answered with e4index and a text naming the file, whether it
 * is walked, searched or written to. The fixture builds a sound tree through CdxFile, notes the
 * offsets of its header, root, one interior page and its leaves, and then overwrites bytes at
 * those offsets directly in the file. Each test opens the file anew after the damage, so the bytes
 * are read from disk. Faults come either as a return code from open or as a thrown IndexFault, and
 * the tests accept both where they only read.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "IndexTestSupport.h"
#include "xbase/CdxFile.h"
#include "xbase/IndexFault.h"
#include "xbase/IndexHold.h"

namespace xb {
namespace {

// Builds a tag of a few levels, then spoils one thing in the file and checks
// that reading it answers e4index with a text instead of crashing or looping.
class IndexDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = scratch.file("D.CDX");
    CdxFile cdx;
    std::string error;
    ASSERT_EQ(cdx.create(path, error), 0);
    IndexHold hold(cdx.pages(), {}, true);
    int code;
    IndexTree* t = cdx.addTag({"T", 10, KeyKind::Character, false, false, "K", ""}, code, error);
    ASSERT_NE(t, nullptr);
    tagHeader = t->headerOffset();
    // 7919 shares no factor with 100000, so the 3000 keys are all different, and they arrive
    // scattered: record 13 gets 102947 % 100000 = 2947.
    for (std::uint32_t i = 1; i <= 3000; ++i) t->insert(std::to_string(i * 7919 % 100000), i);
    root = t->header().root;
    t->walk([&](std::uint32_t offset, const IndexNode& n, int depth) {
      if (n.leaf()) leaves.push_back(offset);
      // If no page at depth 1 were an interior one, this would stay 0 and the cases using it would
      // spoil the start of the file instead.
      if (depth == 1 && interior == 0 && !n.leaf()) interior = offset;
    });
  }
  void poke(std::uint32_t offset, std::initializer_list<std::uint8_t> bytes) {
    int fd = ::open(path.c_str(), O_RDWR);
    std::vector<std::uint8_t> v(bytes);
    ASSERT_EQ(::pwrite(fd, v.data(), v.size(), offset), static_cast<ssize_t>(v.size()));
    ::close(fd);
  }
  // Points the 4-byte LE link at `at` to `to`.
  void link(std::uint32_t at, std::uint32_t to) {
    // The low byte goes first: 1536 (0x600) is written as 00 06 00 00.
    poke(at,
         {std::uint8_t(to), std::uint8_t(to >> 8), std::uint8_t(to >> 16), std::uint8_t(to >> 24)});
  }
  // Runs every reading operation; answers the first fault's code and text.
  std::pair<int, std::string> readAll() {
    CdxFile cdx;
    std::string error;
    int rc = cdx.open(path, true, error);
    if (rc != 0) return {rc, error};
    try {
      IndexHold hold(cdx.pages(), {}, false);
      IndexTree* t = cdx.tag("T");
      if (!t) return {0, "no tag"};
      IndexTree::Pos pos;
      // Both directions are walked because the cases spoil left links as well as right ones. A
      // cycle that raised no fault would keep these loops running for good.
      for (bool ok = t->first(pos); ok; ok = t->next(pos)) {
      }
      for (bool ok = t->last(pos); ok; ok = t->prev(pos)) {
      }
      t->count();
      t->lowerBound("5", 0, pos);
    } catch (const IndexFault& f) {
      return {f.code(), f.what()};
    }
    return {0, ""};
  }
  xbtest::IndexScratch scratch;
  std::string path;
  std::uint32_t tagHeader = 0, root = 0, interior = 0;
  std::vector<std::uint32_t> leaves;
};

TEST_F(IndexDamageTest, SoundFileReadsWithoutFault) {
  // The cases treat leaves[1] and leaves[2] as inner leaves with a neighbour on each side, which
  // takes four.
  ASSERT_GE(leaves.size(), 4u);
  EXPECT_EQ(readAll().first, 0);
}

TEST_F(IndexDamageTest, EachDamageIsAnIndexErrorWithText) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const std::vector<Case> cases{
      {"key length 0",
       [&] {
         poke(tagHeader + 12, {0, 0});
       }},
      {"key length 241",
       [&] {
         poke(tagHeader + 12, {241, 0});
       }},
      {"root outside the file",
       [&] {
         // Low byte first this is 0x40000000, far past the end but still a multiple of 512, so the
         // alignment check alone would let it through.
         poke(tagHeader, {0, 0, 0, 0x40});
       }},
      {"root not on a page boundary",
       [&] {
         // 0x0207 is 519, seven bytes past a page boundary.
         poke(tagHeader, {7, 2, 0, 0});
       }},
      {"bad attribute",
       [&] {
         poke(leaves[1], {0x44, 0});
       }},
      {"leaf count too large",
       [&] {
         // 0x7FFF claims 32767 keys in a page of 512 bytes.
         poke(leaves[1] + 2, {0xFF, 0x7F});
       }},
      {"sibling cycle",
       [&] {
         link(leaves[2] + 8, leaves[0]);  // third leaf's right -> first leaf
       }},
      {"sibling points at itself", [&] { link(leaves[1] + 8, leaves[1]); }},
      {"sibling links disagree",
       [&] {
         link(leaves[2] + 4, leaves[0]);  // third leaf's left -> first leaf
       }},
      {"keys out of order in a node",
       [&] {
         // The first separator becomes the highest key.
         poke(interior + 12, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
       }},
      {"child pointer outside the file",
       [&] {
         // Entries start at byte 12 and hold the 10-byte key, a 4-byte record number and the
         // child, high byte first. So this is 0x40000000; low byte first it would be a mere 64.
         poke(interior + 12 + 10 + 4, {0x40, 0, 0, 0});
       }},
      {"child points back at the root",
       [&] {
         // First entry's child (BE) in the root becomes the root itself.
         const std::uint8_t b[] = {std::uint8_t(root >> 24), std::uint8_t(root >> 16),
                                   std::uint8_t(root >> 8), std::uint8_t(root)};
         poke(root + 12 + 10 + 4, {b[0], b[1], b[2], b[3]});
       }},
  };
  for (const auto& c : cases) {
    // Builds the tree again, so that a case meets its own damage and not that of the case before.
    SetUp();
    c.spoil();
    auto [code, text] = readAll();
    EXPECT_EQ(code, e4index) << c.what << ": " << text;
    EXPECT_NE(text.find("D.CDX"), std::string::npos) << c.what;
  }
}

// With a cache far smaller than the tree, seeks read most leaves straight
// from their pages: those reads find the same damage.
TEST_F(IndexDamageTest, SeeksThroughLeafPagesFindTheDamage) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases{
      {"bad attribute",
       [&] {
         poke(leaves[5], {0x44, 0});
       }},
      {"leaf count too large",
       [&] {
         poke(leaves[5] + 2, {0xFF, 0x7F});
       }},
      {"sibling points at itself", [&] { link(leaves[5] + 8, leaves[5]); }},
      {"a leaf's keys above its separator",
       [&] {
         // 502 is 512 - 10: a leaf packs its key bytes from the end of the page backwards, so this
         // hits its first key.
         poke(leaves[5] + 502, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
       }},
  };
  for (const auto& [what, spoil] : cases) {
    SetUp();
    spoil();
    CdxFile cdx;
    std::string error;
    ASSERT_EQ(cdx.open(path, true, error), 0) << error;
    cdx.pages().setCacheLimit(8);
    int code = 0;
    std::string text;
    try {
      IndexHold hold(cdx.pages(), {}, false);
      IndexTree* t = cdx.tag("T");
      IndexTree::Pos pos;
      // Seeking every pair that SetUp inserted leads into every leaf, the spoiled one included.
      for (std::uint32_t i = 1; i <= 3000; ++i)
        t->lowerBound(std::to_string(i * 7919 % 100000), i, pos);
    } catch (const IndexFault& f) {
      code = f.code();
      text = f.what();
    }
    EXPECT_EQ(code, e4index) << what << ": " << text;
    EXPECT_NE(text.find("D.CDX"), std::string::npos) << what;
  }
}

TEST_F(IndexDamageTest, WritesIntoADamagedTreeFailAndLeaveTheFileAsItWas) {
  // The damage is done before the copy is taken, so the comparison at the end looks only for what
  // the inserts changed.
  poke(leaves[1], {0x44, 0});
  std::string before;
  {
    std::ifstream in(path, std::ios::binary);
    before.assign(std::istreambuf_iterator<char>(in), {});
  }
  CdxFile cdx;
  std::string error;
  ASSERT_EQ(cdx.open(path, false, error), 0);
  int code = 0;
  try {
    IndexHold hold(cdx.pages(), {}, true);
    IndexTree* t = cdx.tag("T");
    // Inserts that do not touch the spoiled leaf may succeed first; the file must show nothing of
    // them either. Record numbers from 5001 up do not clash with the 1 to 3000 already there.
    for (std::uint32_t i = 1; i <= 3000; ++i) t->insert(std::to_string(i), 5000 + i);
  } catch (const IndexFault& f) {
    code = f.code();
  }
  EXPECT_EQ(code, e4index);
  std::ifstream in(path, std::ios::binary);
  std::string after(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace xb
