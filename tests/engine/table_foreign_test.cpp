// Tables written by another xBase engine (version 0x03, code-page byte 0):
// they open, and their records hold exactly the keys that engine's indexes
// list for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TableTestSupport.h"
#include "xbase/Table.h"

namespace {

using xb::Table;

// The folder comes from a macro that the build must define.
const std::string kDir = TEMPLE_FOREIGN_FIXTURES_DIR;

// Ties one index tag to the table it belongs to and to the fields that make up its key, so the
// expected key can be rebuilt from a record without evaluating an index expression.
struct Tag {
  const char* table;
  const char* tag;
  std::vector<const char*> fields;  // key = these fields' bytes joined
  bool filtered;                    // FOR .NOT. DELETED()
};

const Tag kTags[] = {
    {"AUT_MAST", "AUT_MAST", {"AUT_NO", "AUT_DAY"}, true},
    {"MEB_MAST", "MEB_MAST", {"FLO_NO", "SEQ_NO"}, true},
    {"MEB_MAST", "MEB_ANCF", {"AN_C", "FLO_NO"}, true},
    {"MEB_MAST", "MEB_FMEB", {"FLO_NO", "MEB_NA"}, true},
    {"ROD_MAST", "ROD_MAST", {"CTY_AL", "ROAD", "SCOOP"}, true},
    {"ROD_MAST", "ROD_SECR", {"SEC_NO", "ROAD"}, true},
    {"ROD_MAST", "ROD_MAS1", {"ZIP_NO", "ROAD", "SCOOP"}, false},
};

// Two upper-case digits for each byte, as in the dumps. The loop variable is unsigned because a
// byte such as 0xA4 would be negative in a signed char, and the shift would then index before the
// digits.
std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(TableForeign, RecordsAgreeWithTheOtherEnginesIndexes) {
  // Only this one table is looked for. Once it is there, a missing one of the others fails the
  // test instead of skipping it.
  if (!std::filesystem::exists(kDir + "/AUT_MAST.DBF")) GTEST_SKIP() << "no foreign fixtures";
  RecordingEngine engine;
  engine.settings.readOnly = true;
  for (const Tag& tag : kTags) {
    SCOPED_TRACE(std::string(tag.table) + "." + tag.tag);
    Table* t = Table::open(engine, kDir + "/" + tag.table);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->version(), 0x03);
    EXPECT_EQ(t->codePage(), xb::CodePageId::Cp950) << "no mark: the engine's code page";
    EXPECT_EQ(t->tableFlags() & 0x01, 0x01);
    std::ifstream dump(kDir + "/dumps/" + tag.table + "." + tag.tag + ".txt");
    std::string line;
    std::size_t keys = 0;
    std::uint32_t live = 0;
    // Counted in a pass of its own before the dump is read, because go() below moves the same
    // current record.
    for (int rc = t->top(); rc == 0; rc = t->skip())
      if (!t->deleted()) ++live;
    // A dump line holds a record number and the key in hex. The line starting with "count" gives
    // the number of keys and is compared with those read so far, so it has to follow them.
    while (std::getline(dump, line)) {
      std::istringstream in(line);
      std::string first, second;
      in >> first >> second;
      if (first == "count") {
        EXPECT_EQ(std::stoul(second), keys);
        continue;
      }
      ++keys;
      ASSERT_EQ(t->go(static_cast<std::uint32_t>(std::stoul(first))), 0);
      std::string key;
      // Raw bytes with their padding, joined in the order of the tag's fields, must match what the
      // index stores byte for byte.
      for (const char* f : tag.fields) key += t->field(f)->bytes();
      ASSERT_EQ(hex(key), second) << "record " << first;
      if (tag.filtered) {
        EXPECT_FALSE(t->deleted());
      }
    }
    // A dump that could not be opened yields no lines and would otherwise pass without checking a
    // single key.
    EXPECT_GT(keys, 0u);
    // Every record has its key, but for the unique tag and the filter.
    const bool unique = std::string(tag.tag) == "ROD_SECR";
    // The 0 for the unique tag is never compared: such a tag keeps one entry for equal keys, so
    // its count may be below the number of records. An unfiltered tag counts deleted records too.
    const std::uint32_t expected = unique ? 0 : tag.filtered ? live : t->recordCount();
    if (!unique) {
      EXPECT_EQ(keys, expected);
    }
    t->close();
  }
}

}  // namespace
