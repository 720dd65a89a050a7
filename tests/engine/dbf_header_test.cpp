// Header parsing and rewriting agree with each other.
#include <gtest/gtest.h>

#include <string>

#include "xbase/DbfHeader.h"

TEST(DbfHeader, NameWithoutTerminatorReadsAsTenCharacters) {
  // A FoxPro 2 header with one C field whose 11 name bytes are all set.
  std::string bytes(32 + 32 + 1, '\0');
  bytes[0] = 0x03;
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
  ASSERT_EQ(xb::dbfheader::parse(xb::dbfheader::build(header), again, error), 0) << error;
  EXPECT_EQ(again.fields[0].name, "ABCDEFGHIJ");
}
