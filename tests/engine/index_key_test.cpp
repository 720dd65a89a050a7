/*
 * Pins down how values become index keys whose plain byte order is the order of the values.
 * Numbers and dates share one 8-byte form, character keys are padded or cut to the key length, and
 * wide text is turned into big-endian units. The last test checks that fromValue gives the same
 * bytes as the direct functions for each kind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "IndexTestSupport.h"
#include "xbase/IndexKey.h"

namespace xb {
namespace {

using xbtest::toHex;

TEST(IndexKey, NumbersEncodeAsSortableBigEndianDoubles) {
  struct Case {
    double value;
    const char* hex;
  };
  // From zero up only the sign bit is flipped, so 1.0 goes from 3FF0... to BFF0...; below zero
  // every bit is inverted, so -1.0 goes from BFF0... to 400FFF....
  const Case cases[] = {
      {1.0, "BFF0000000000000"},  {0.0, "8000000000000000"},
      {-0.0, "8000000000000000"},  // -0 lands on zero, not below the negatives
      {-1.0, "400FFFFFFFFFFFFF"}, {2457389.0, "C142BF9680000000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toHex(indexkey::fromNumber(c.value)), c.hex) << c.value;
    EXPECT_EQ(indexkey::toNumber(indexkey::fromNumber(c.value)), c.value == 0 ? 0.0 : c.value);
  }
}

TEST(IndexKey, ByteOrderOfNumericKeysIsNumericOrder) {
  // The list must stay strictly ascending, since only neighbours are compared. std::string
  // compares bytes as unsigned, which the flipped sign bit relies on.
  std::vector<double> values{-1e300,  -12345.678, -1,     -0.5,
                             -1e-300, 0,          1e-300, 0.25,
                             1,       99.99,      1e18,   std::numeric_limits<double>::max()};
  for (std::size_t i = 1; i < values.size(); ++i)
    EXPECT_LT(indexkey::fromNumber(values[i - 1]), indexkey::fromNumber(values[i]))
        << values[i - 1] << " vs " << values[i];
}

TEST(IndexKey, DatesAreJulianDaysAndEmptyDateIsDayZero) {
  EXPECT_EQ(indexkey::fromDate(0), indexkey::fromNumber(0));
  EXPECT_EQ(indexkey::fromDate(2460000), indexkey::fromNumber(2460000));
  EXPECT_LT(indexkey::fromDate(0), indexkey::fromDate(1721426));
}

TEST(IndexKey, CharacterLogicalAndWideForms) {
  EXPECT_EQ(indexkey::fromCharacter("AB", 5), "AB   ");
  // A value longer than the key is cut without an error.
  EXPECT_EQ(indexkey::fromCharacter("ABCDEFG", 3), "ABC");
  EXPECT_EQ(indexkey::fromLogical(true), "T");
  EXPECT_EQ(indexkey::fromLogical(false), "F");
  // "A" then U+4E2D as UTF-16LE; the key holds big-endian units and blanks.
  const std::string le("\x41\x00\x2D\x4E", 4);
  EXPECT_EQ(toHex(indexkey::fromWide(le, 8)), "00414E2D00200020");
  // Code-unit order: U+00FF sorts below U+0100, which UTF-16LE bytes get wrong.
  const std::string ff("\xFF\x00", 2), hundred("\x00\x01", 2);
  // As stored, FF 00 would sort after 00 01; turned around, 00 FF comes before 01 00.
  EXPECT_LT(indexkey::fromWide(ff, 2), indexkey::fromWide(hundred, 2));
  EXPECT_EQ(indexkey::fillerFor(KeyKind::Character), ' ');
  EXPECT_EQ(indexkey::fillerFor(KeyKind::Numeric), '\0');
}

TEST(IndexKey, KeysFromValues) {
  EXPECT_EQ(indexkey::fromValue(Value::numeric(-1), KeyKind::Numeric, 8), indexkey::fromNumber(-1));
  EXPECT_EQ(indexkey::fromValue(Value::date("20240105", 2460315), KeyKind::Date, 8),
            indexkey::fromNumber(2460315));
  EXPECT_EQ(indexkey::fromValue(Value::character("ab"), KeyKind::Character, 4), "ab  ");
  EXPECT_EQ(indexkey::fromValue(Value::logical(true), KeyKind::Logical, 1), "T");
}

}  // namespace
}  // namespace xb
