/*
 * Pins down the fixed-width text routines: padding, cutting, trimming, joining, zero filling and
 * the reversed sort key. Expected texts are spelled out byte by byte, because widths count bytes
 * and a Big5 character takes two of them. Most routines return a new string, while the adjusting
 * and filling ones change their argument in place, so those tests work on copies or fresh
 * variables.
 */
#include <gtest/gtest.h>

#include "HubTestSupport.h"
#include "hublib/TextPad.h"

using hubtest::cp;

TEST(TextPad, BuildsAndCutsFixedWidthTexts) {
  EXPECT_EQ(hub::space(0), "");
  EXPECT_EQ(hub::space(3), "   ");
  EXPECT_EQ(hub::space(-2), "");
  EXPECT_EQ(hub::space1(2), "??");
  EXPECT_EQ(hub::replicate("-", 3), "---");
  EXPECT_EQ(hub::replicate("ab", 0), "");
  // Positions count from 1: start 2 with length 3 takes the second to fourth characters. A length
  // past the end is cut to what is left, and a start of 0 or beyond the text gives nothing.
  EXPECT_EQ(hub::sub_str("ABCDE", 2, 3), "BCD");
  EXPECT_EQ(hub::sub_str("ABCDE", 4, 5), "DE");
  EXPECT_EQ(hub::sub_str("ABCDE", 6, 1), "");
  EXPECT_EQ(hub::sub_str("ABCDE", 0, 2), "");
  // The width includes room for a terminator, so 5 yields four characters and 1 yields none.
  EXPECT_EQ(hub::u4ncpy1("AB", 5), "AB  ");
  EXPECT_EQ(hub::u4ncpy1("ABCDEF", 4), "ABC");
  EXPECT_EQ(hub::u4ncpy1("AB", 1), "");
}

TEST(TextPad, NeverCutsADoubleByteCharacterInHalf) {
  // 許 is B3 5C in Big5: its second byte looks like a backslash.
  const std::string text = "A" + cp("許");
  // Width 3 leaves two bytes, enough for the A but only half of the next character, so a blank
  // fills that place. Width 4 leaves three and the text fits.
  EXPECT_EQ(hub::u4ncpy1(text, 3), "A ");
  EXPECT_EQ(hub::u4ncpy1(text, 4), text);
}

TEST(TextPad, TrimsAndMovesBlanks) {
  EXPECT_EQ(hub::trim("AB \r\n "), "AB");
  EXPECT_EQ(hub::trim("   "), "");
  EXPECT_EQ(hub::trim(" A B "), " A B");
  EXPECT_EQ(hub::trim(cp("許") + "  "), cp("許"));
  EXPECT_EQ(hub::ltrim("  A B "), "A B ");
  EXPECT_EQ(hub::ltrim("  "), "");

  struct Case {
    std::string in, left, right;
  } cases[] = {
      {"  AB  C", "AB  C  ", "  AB  C"},
      {"AB  ", "AB  ", "  AB"},
      {"    ", "    ", "    "},
      {"", "", ""},
      {" A ", "A  ", "  A"},
  };
  for (const auto& c : cases) {
    std::string l = c.in, r = c.in;
    hub::l_adjust(l);
    hub::r_adjust(r);
    EXPECT_EQ(l, c.left) << "[" << c.in << "]";
    EXPECT_EQ(r, c.right) << "[" << c.in << "]";
  }
}

TEST(TextPad, JoinsTexts) {
  hubtest::ScriptedHost host;
  hubtest::FreshRun run;
  EXPECT_EQ(hub::add_str({"A", "B", "C"}), "ABC");
  // An empty list gives one blank, not an empty string.
  EXPECT_EQ(hub::add_str({}), " ");
  EXPECT_TRUE(host.boxes.empty());
  // A join of 255 or more is reported but returned whole.
  const std::string half(130, 'x');
  EXPECT_EQ(hub::add_str({half, half}), half + half);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("strlen(str1) >= 255"), std::string::npos);
  EXPECT_NE(host.boxes[0].text.find("P0str1"), std::string::npos);
}

TEST(TextPad, BlankTestsAndZeroFills) {
  EXPECT_EQ(hub::empty(""), 1);
  EXPECT_EQ(hub::empty("   "), 1);
  EXPECT_EQ(hub::empty(" a"), 0);
  std::string z = " 1 2";
  // zro_str puts a zero in place of each blank where it stands, while zro_spc closes the gaps and
  // pads on the left: the same input gives 0102 and 0012.
  hub::zro_str(z);
  EXPECT_EQ(z, "0102");
  std::string s = " 1 2";
  hub::zro_spc(s);
  EXPECT_EQ(s, "0012");
  std::string t = "\x01\x13\x15x\x0e\x14";
  hub::turTabChar(t);
  EXPECT_EQ(t, "+|-x++");
}

TEST(TextPad, DescendReversesTheOrderOfKeys) {
  // Each byte c becomes 159 - c, so A (65) becomes 94, and a second pass gives 159 - 94 = 65
  // again.
  EXPECT_EQ(hub::descend("A"), std::string(1, static_cast<char>(159 - 'A')));
  EXPECT_EQ(hub::descend(hub::descend("AZ09")), "AZ09");
  const std::string words[] = {"A001", "A002", "B000", "a"};
  for (std::size_t i = 0; i + 1 < std::size(words); ++i) {
    EXPECT_GT(hub::descend(words[i]), hub::descend(words[i + 1])) << words[i];
  }
  // Bytes above 159 wrap round.
  EXPECT_EQ(static_cast<unsigned char>(hub::descend("\xA0")[0]), 255);
}

namespace hub {
// An unqualified call from inside the library's namespace with a std::string
// must reach the library's blank test, not std::empty.
static int blankByLibrary(const std::string& s) {
  return empty(s);
}
}  // namespace hub

TEST(TextPad, EmptyIsTheLibrarysBlankTestForStrings) {
  // Three blanks tell the two functions apart: std::empty would answer false for a string of
  // length 3.
  EXPECT_EQ(hub::blankByLibrary("   "), 1);
  EXPECT_EQ(hub::blankByLibrary(""), 1);
  EXPECT_EQ(hub::blankByLibrary(" x"), 0);
}
