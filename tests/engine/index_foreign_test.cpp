/*
 * Reads index files from a fixture directory and compares them with text dumps of their tags. Each
 * dump gives the expected record numbers and keys in tag order, and the test walks the matching
 * tree to collect the same pairs. A second test checks the order of the tags and the expressions
 * kept in one header. Both skip when their fixtures are absent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "IndexChecker.h"
#include "IndexTestSupport.h"
#include "xbase/CdxFile.h"
#include "xbase/IndexHold.h"

namespace xb {
namespace {

namespace fs = std::filesystem;

const fs::path kForeign = TEMPLE_FOREIGN_FIXTURES_DIR;

// Tags whose keys are not character keys; the file does not record the
// kind, the key expression's type decides it.
KeyKind kindOf(const std::string& table, const std::string& tag) {
  return table == "MISC" && tag == "AMT" ? KeyKind::Numeric : KeyKind::Character;
}

TEST(ForeignIndex, EveryTagAgreesWithItsDump) {
  if (!fs::exists(kForeign / "dumps")) GTEST_SKIP() << "no foreign fixtures";
  int dumps = 0;
  for (const auto& entry : fs::directory_iterator(kForeign / "dumps")) {
    // stem() drops the last extension only, so a dump must be named TABLE.TAG plus an extension,
    // or the tag name itself would be cut off.
    const std::string name = entry.path().stem().string();  // TABLE.TAG
    const std::string table = name.substr(0, name.find('.'));
    const std::string tagName = name.substr(name.find('.') + 1);
    SCOPED_TRACE(name);
    std::vector<std::pair<std::uint32_t, std::string>> want;
    std::size_t count = 0;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      // A line is either "count", a tab and the total, or a record number, a tab and the key in
      // hex.
      const auto tab = line.find('\t');
      if (line.substr(0, tab) == "count")
        count = std::stoul(line.substr(tab + 1));
      else
        want.emplace_back(std::stoul(line.substr(0, tab)), line.substr(tab + 1));
    }
    // A dump that lost lines fails here instead of looking like a fault of the index.
    ASSERT_EQ(want.size(), count);

    CdxFile cdx;
    std::string error;
    ASSERT_EQ(cdx.open((kForeign / (table + ".CDX")).string(), true, error), 0) << error;
    IndexHold hold(cdx.pages(), {}, false);
    IndexTree* tree = cdx.tag(tagName);
    ASSERT_NE(tree, nullptr);
    tree->setKind(kindOf(table, tagName));
    auto check = xbtest::checkIndexTree(*tree);
    EXPECT_EQ(check.error, "");
    // Walk in tag order: descending tags walk the ascending tree backwards.
    std::vector<std::pair<std::uint32_t, std::string>> got;
    IndexTree::Pos pos;
    const bool descending = tree->header().descending;
    for (bool ok = descending ? tree->last(pos) : tree->first(pos); ok;
         ok = descending ? tree->prev(pos) : tree->next(pos))
      got.emplace_back(pos.recno, xbtest::toHex(pos.key));
    // Record numbers are compared too, so the order among equal keys has to match as well.
    EXPECT_EQ(got, want);
    EXPECT_EQ(tree->count(), count);
    ++dumps;
  }
  // A dumps directory that exists but is empty would otherwise pass without checking anything.
  EXPECT_GT(dumps, 0);
}

TEST(ForeignIndex, TagsComeInCreationOrder) {
  if (!fs::exists(kForeign / "MEB_MAST.CDX")) GTEST_SKIP() << "no foreign fixtures";
  CdxFile cdx;
  std::string error;
  ASSERT_EQ(cdx.open((kForeign / "MEB_MAST.CDX").string(), true, error), 0) << error;
  IndexHold hold(cdx.pages(), {}, false);
  std::vector<std::string> names;
  for (const auto& t : cdx.tags()) names.push_back(t.name);
  // MEB_MAST before MEB_ANCF is not alphabetical, so a list sorted by name would fail.
  EXPECT_EQ(names, (std::vector<std::string>{"MEB_MAST", "MEB_ANCF", "MEB_FMEB"}));
  IndexTree* ancf = cdx.tag("MEB_ANCF");
  ASSERT_NE(ancf, nullptr);
  EXPECT_EQ(ancf->header().keyExpr, "AN_C+FLO_NO");
  EXPECT_EQ(ancf->header().forExpr, ".NOT. DELETED()");
  EXPECT_EQ(ancf->keyLength(), 7);
}

}  // namespace
}  // namespace xb
