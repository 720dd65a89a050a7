/*
 * Builds small index files in a scratch place, reads them back and checks tag names, key order and
 * stored settings. The CDX tests share a file of five tags with 200 keys each, made afresh for
 * each test; the IDX test makes its own file with one tag. Page work runs inside an IndexHold,
 * opened with true where keys or tags are changed and with false for reading. The hold must end
 * before the file is closed or opened again.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "IndexChecker.h"
#include "RunCommand.h"
#include "IndexTestSupport.h"
#include "xbase/CdxFile.h"
#include "xbase/IdxFile.h"
#include "xbase/IndexHold.h"

namespace xb {
namespace {


// The keys in these tests are ready-made strings, not worked out from expr or the filter, so both
// serve only as header text to be read back.
IndexTagParams spec(const char* name, int len, const char* expr, KeyKind kind = KeyKind::Character) {
  return IndexTagParams{name, len, kind, false, false, expr, ".NOT. DELETED()"};
}

class CdxFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(cdx.create(scratch.file("ROD_MAST.CDX"), error), 0) << error;
    IndexHold hold(cdx.pages(), {}, true);
    int code;
    // Created in this order; the directory sorts them by name.
    for (const char* name : {"ROD_MAST", "ROD_CROD", "ROD_SECR", "ROD_ZIPR", "ROD_MAS1"}) {
      IndexTree* t = cdx.addTag(spec(name, 8, "CTY_AL+ROAD"), code, error);
      ASSERT_NE(t, nullptr) << error;
      for (std::uint32_t r = 1; r <= 200; ++r) {
        char k[16];
        // 37 and 1000 share no factor, so the 200 keys of a tag are distinct but arrive out of
        // order: record 1 gives MAST037, record 28 gives MAST036. Each is 7 characters, one short
        // of the key length.
        std::snprintf(k, sizeof k, "%s%03u", name + 4, (r * 37) % 1000);
        t->insert(k, r);
      }
    }
  }
  std::vector<std::string> names() {
    IndexHold hold(cdx.pages(), {}, false);
    std::vector<std::string> out;
    for (const auto& t : cdx.tags()) out.push_back(t.name);
    return out;
  }
  // Declared before cdx, so it outlives it when the fixture is destroyed.
  xbtest::IndexScratch scratch;
  CdxFile cdx;
};

TEST_F(CdxFileTest, TagsListInCreationOrderAndSurviveReopening) {
  const std::vector<std::string> created{"ROD_MAST", "ROD_CROD", "ROD_SECR", "ROD_ZIPR",
                                         "ROD_MAS1"};
  EXPECT_EQ(names(), created);
  cdx.close();
  std::string error;
  ASSERT_EQ(cdx.open(scratch.file("ROD_MAST.CDX"), true, error), 0) << error;
  EXPECT_EQ(names(), created);
  IndexHold hold(cdx.pages(), {}, false);
  // The tag was added in upper case: lookup by name ignores case.
  IndexTree* t = cdx.tag("rod_secr");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->header().keyExpr, "CTY_AL+ROAD");
  EXPECT_EQ(t->header().forExpr, ".NOT. DELETED()");
  auto check = xbtest::checkIndexTree(*t);
  EXPECT_EQ(check.error, "");
  EXPECT_EQ(check.entries.size(), 200u);
  EXPECT_EQ(cdx.tag("NOPE"), nullptr);
  EXPECT_EQ(xbtest::checkIndexTree(cdx.directory()).error, "");
}

TEST_F(CdxFileTest, RemovedTagFreesItsPagesAndLaterTagsComeLast) {
  std::string error;
  int code;
  {
    IndexHold hold(cdx.pages(), {}, true);
    EXPECT_TRUE(cdx.removeTag("ROD_CROD"));
    EXPECT_FALSE(cdx.removeTag("ROD_CROD"));
    EXPECT_EQ(cdx.addTag(spec("ROD_MAST", 8, "X"), code, error), nullptr);
    EXPECT_EQ(code, e4tagName);
    EXPECT_EQ(cdx.addTag(spec("TOO_LONG_NAME", 8, "X"), code, error), nullptr);
    // Lengths 0 and 241 are both refused, while a length of 1 is accepted below.
    EXPECT_EQ(cdx.addTag(spec("K0", 0, "X"), code, error), nullptr);
    EXPECT_EQ(code, e4tagInfo);
    EXPECT_EQ(cdx.addTag(spec("K241", 241, "X"), code, error), nullptr);
    ASSERT_NE(cdx.addTag(spec("ROD_HARI", 1, "HAD_TRA"), code, error), nullptr) << error;
  }
  // ROD_HARI would come first by name, so its last place shows that the list follows creation.
  EXPECT_EQ(names(),
            (std::vector<std::string>{"ROD_MAST", "ROD_SECR", "ROD_ZIPR", "ROD_MAS1", "ROD_HARI"}));
}

TEST_F(CdxFileTest, IndependentReaderListsTagsAndKeys) {
  if (runCommand("command -v index_dump").empty()) GTEST_SKIP() << "index_dump not installed";
  cdx.close();
  const std::string path = scratch.file("ROD_MAST.CDX");
  // The reader lists the directory, which is in name order.
  EXPECT_EQ(runCommand("index_dump --type=char " + path + " 2>&1"),
            "ROD_CROD\nROD_MAS1\nROD_MAST\nROD_SECR\nROD_ZIPR\n");
  std::string dump = runCommand("index_dump --type=char " + path + " ROD_SECR 2>&1");
  std::string want;
  std::vector<std::pair<std::string, std::uint32_t>> keys;
  for (std::uint32_t r = 1; r <= 200; ++r) {
    char k[16];
    std::snprintf(k, sizeof k, "SECR%03u", (r * 37) % 1000);
    keys.emplace_back(k, r);
  }
  // Keys went in by record number but are dumped in key order: the first line is SECR030 190,
  // since 190 * 37 = 7030.
  std::sort(keys.begin(), keys.end());
  for (const auto& [k, r] : keys) want += k + " " + std::to_string(r) + "\n";
  EXPECT_EQ(dump, want);
}

// The Debian reader knows only the old non-compact .IDX layout, so the
// compact file is checked by our own walker here.
TEST(IdxFileTest, SingleTagFileRoundTrip) {
  xbtest::IndexScratch scratch;
  const std::string path = scratch.file("TEST.IDX");
  IndexTagParams s{"TEST", 8, KeyKind::Numeric, false, true, "AMOUNT", ""};
  {
    IdxFile idx;
    std::string error;
    ASSERT_EQ(idx.create(path, s, error), 0) << error;
    IndexHold hold(idx.pages(), {}, true);
    // Keys run from -298.5 to 450 in steps of 1.5. The hold is destroyed before idx, so its pages
    // are written while the file is still open.
    for (int i = 1; i <= 500; ++i) idx.tree().insert(indexkey::fromNumber(i * 1.5 - 300), i);
  }
  IdxFile idx;
  std::string error;
  ASSERT_EQ(idx.open(path, false, error), 0) << error;
  {
    IndexHold hold(idx.pages(), {}, false);
    idx.tree().setKind(KeyKind::Numeric);
    EXPECT_TRUE(idx.tree().header().descending);
    // Of these two bits, 0x20 must be set and 0x40 clear.
    EXPECT_EQ(idx.tree().header().options & 0x60, 0x20);
    auto check = xbtest::checkIndexTree(idx.tree());
    EXPECT_EQ(check.error, "");
    ASSERT_EQ(check.entries.size(), 500u);
    // The smallest key is still first: the descending flag is kept in the header and does not
    // reverse the stored order.
    EXPECT_EQ(indexkey::toNumber(check.entries.front().first), -298.5);
  }
  CdxFile notCompound;
  // A valid single-tag file must be refused when opened as a CDX.
  EXPECT_EQ(notCompound.open(path, true, error), e4index);
}

}  // namespace
}  // namespace xb
