// Header parsing and rewriting agree with each other.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "xbase/DbfHeader.h"

// The field name slot is 11 bytes wide, so a name that fills it leaves no room for a closing NUL.
// The reader must stop at ten characters rather than run on into the type byte that follows.
TEST(DbfHeader, NameWithoutTerminatorReadsAsTenCharacters) {
  // A FoxPro 2 header with one C field whose 11 name bytes are all set.
  std::string bytes(32 + 32 + 1, '\0');
  bytes[0] = 0x03;
  // 65 is 32 bytes of fixed header, 32 for the single descriptor and 1 for the 0x0D end mark.
  bytes[8] = 65;  // header length
  bytes[10] = 6;  // record length: deletion byte + C5
  bytes.replace(32, 11, "ABCDEFGHIJK");
  bytes[32 + 11] = 'C';
  bytes[32 + 16] = 5;
  bytes[64] = 0x0D;
  xb::DbfHeader header;
  std::string error;
  ASSERT_EQ(xb::dbfheader::parse(bytes, header, error), 0) << error;
  ASSERT_EQ(header.fields.size(), 1u);
  EXPECT_EQ(header.fields[0].name, "ABCDEFGHIJ");
  xb::DbfHeader again;
  // Building a header from the parsed one and parsing that again must give the same ten
  // characters, so reader and writer agree on the limit.
  ASSERT_EQ(xb::dbfheader::parse(xb::dbfheader::build(header), again, error), 0) << error;
  EXPECT_EQ(again.fields[0].name, "ABCDEFGHIJ");
}

namespace {

// A FoxPro 2 header of one-byte C fields with these names.
std::string headerOf(const std::vector<std::string>& names) {
  const std::size_t length = 32 + 32 * names.size() + 1;
  std::string bytes(length, '\0');
  bytes[0] = 0x03;
  // Low byte first: 200 names make 32 + 6400 + 1 = 6433 bytes, or 0x1921, stored as 0x21 and then
  // 0x19.
  bytes[8] = static_cast<char>(length & 0xFF);
  bytes[9] = static_cast<char>(length >> 8);
  const std::size_t record = 1 + names.size();
  bytes[10] = static_cast<char>(record & 0xFF);
  bytes[11] = static_cast<char>(record >> 8);
  for (std::size_t i = 0; i < names.size(); ++i) {
    char* d = bytes.data() + 32 + 32 * i;
    // copy() writes no terminator; the zeros already in the buffer end the name. A name longer
    // than 11 bytes would spill into the type byte at d[11].
    names[i].copy(d, names[i].size());
    d[11] = 'C';
    d[16] = 1;
  }
  bytes[length - 1] = 0x0D;
  return bytes;
}

}  // namespace

TEST(DbfHeader, FieldNamesAreOneEachWithoutRegardToCase) {
  struct Case {
    std::vector<std::string> names;
    const char* error;  // nullptr: parses, names in upper case
  };
  std::vector<std::string> many;
  for (int i = 199; i >= 0; --i) many.push_back("f" + std::to_string(i));
  const std::vector<Case> cases = {
      {{"code", "name", "CODE"}, "field CODE appears twice"},
      {{"b", "c", "a", "B"}, "field B appears twice"},
      {{"ab", "abc", "a", "Abd"}, nullptr},
      {{"x", "Y", "y", "X"}, "field y appears twice"},
      {many, nullptr},
  };
  for (const Case& c : cases) {
    xb::DbfHeader header;
    std::string error;
    const int rc = xb::dbfheader::parse(headerOf(c.names), header, error);
    if (c.error) {
      EXPECT_NE(rc, 0) << c.error;
      EXPECT_EQ(error, c.error);
      continue;
    }
    ASSERT_EQ(rc, 0) << error;
    ASSERT_EQ(header.fields.size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      std::string upper = c.names[i];
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_EQ(header.fields[i].name, upper);
      // Each field is one byte wide and byte 0 of the record is the deletion mark, so field i
      // starts at i + 1.
      EXPECT_EQ(header.fields[i].offset, static_cast<int>(i) + 1);
    }
  }
}
