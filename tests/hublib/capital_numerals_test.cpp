/*
 * Converts amounts, single digits and years to Chinese numerals and compares them with UTF-8
 * literals. The library answers in bytes of the program's code page, so utf8() turns those bytes
 * back before the comparison.
 */
#include <gtest/gtest.h>

#include "HubTestSupport.h"
#include "hublib/CapitalNumerals.h"

using hubtest::utf8;

TEST(CapitalNumerals, AmountsInBig5) {
  // Digits go in groups of four: 20300 splits into 2 and 0300, giving 貳萬, then 零 for the empty
  // thousands place, then 參佰.
  struct Case {
    long long amount;
    const char* words;
  } cases[] = {
      {0, "零"},
      {7, "柒"},
      {10, "壹拾"},
      {1005, "壹仟零伍"},
      {10000, "壹萬"},
      {20300, "貳萬零參佰"},
      {100005, "壹拾萬零伍"},
      {1200000, "壹佰貳拾萬"},
      {1010000, "壹佰零壹萬"},
      // A group word is written once.
      {100000000, "壹億"},
      {100000005, "壹億零伍"},
      {100010000, "壹億零壹萬"},
      {110000000, "壹億壹仟萬"},
      {1000000005, "壹拾億零伍"},
      {1000010000, "壹拾億零壹萬"},
      {10100000000, "壹佰零壹億"},
      {1000000000000, "壹兆"},
      {1000000001000, "壹兆零壹仟"},
      {98765432, "玖仟捌佰柒拾陸萬伍仟肆佰參拾貳"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8(hub::to_word(c.amount)), c.words) << c.amount;
  EXPECT_EQ(hub::to_word(-1), "");
}

TEST(CapitalNumerals, GbkTwinsUnderCodePage936) {
  // Both the conversion and utf8() read this setting, so the scope must cover the whole test.
  hubtest::CodePageScope gbk(xb::CodePageId::Cp936);
  EXPECT_EQ(utf8(hub::to_word(1200000)), "壹佰贰拾万");
  EXPECT_EQ(utf8(hub::to_word(100000000)), "壹亿");
  EXPECT_EQ(utf8(hub::to_word(36)), "参拾陆");
  EXPECT_EQ(utf8(hub::tur_word(2)), "贰");
  EXPECT_EQ(utf8(hub::chi_year(91)), "九十一");
}

TEST(CapitalNumerals, DigitsAndYears) {
  EXPECT_EQ(utf8(hub::tur_word(0)), "零");
  EXPECT_EQ(utf8(hub::tur_word(9)), "玖");
  // Two blanks keep the width of one double-byte character.
  EXPECT_EQ(hub::tur_word(10), "  ");
  EXPECT_EQ(hub::tur_word(-1), "  ");
  struct Case {
    int year;
    const char* text;
  } years[] = {{85, "八十五"}, {90, "九十"},   {91, "九十一"},
               {99, "九十九"}, {84, "      "}, {100, "      "}};
  for (const auto& y : years) EXPECT_EQ(utf8(hub::chi_year(y.year)), y.text) << y.year;
}
