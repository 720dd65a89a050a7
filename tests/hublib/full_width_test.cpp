/*
 * Converts text between half-width and full-width forms in the code page in force and compares the
 * raw bytes. Plain conversion doubles each printable ASCII character, the padded forms keep the
 * byte length of the input, and Dword puts a blank between characters.
 */
#include <gtest/gtest.h>

#include "HubTestSupport.h"
#include "hublib/FullWidth.h"

using hubtest::cp;

namespace {

// The 95 printable ASCII characters, each once, so the round trip covers the whole range.
const std::string kAllHalf =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~`!@#$%^&*()-+|_={}[];:,<.>/ "
    "'?\\\"";

}  // namespace

TEST(FullWidth, Big5FormsIncludingTheLibrarysOwnCodes) {
  EXPECT_EQ(hub::to_dup("A1 "), cp("Ａ１　"));
  EXPECT_EQ(hub::to_dup("`^*|[]'\""),
            "\xA1\xAB\xC6\xD9\xC6\xE6\xA1\xFD\xC6\xE4\xC6\xE5\xC8\xCF\xC8\xD0");
  EXPECT_EQ(hub::to_dup("\x01\x7F"), "\x01\x7F");  // not printable: copied
}

TEST(FullWidth, DoubleByteCharactersPassUntouched) {
  // The second byte of 許 (B3 5C) is a backslash and must not be widened.
  const std::string text = cp("許") + "\\";
  EXPECT_EQ(hub::to_dup(text), cp("許") + cp("＼"));
  EXPECT_EQ(hub::to_haf(cp("許＼")), cp("許") + "\\");
}

TEST(FullWidth, RoundTripInBothCodePages) {
  for (auto page : {xb::CodePageId::Cp950, xb::CodePageId::Cp936}) {
    hubtest::CodePageScope scope(page);
    ASSERT_EQ(kAllHalf.size(), 95u);
    const std::string wide = hub::to_dup(kAllHalf);
    EXPECT_EQ(wide.size(), 190u) << static_cast<int>(page);
    EXPECT_EQ(hub::to_haf(wide), kAllHalf) << static_cast<int>(page);
  }
  // The scope inside the loop ends with each pass, so the page has to be set again here.
  hubtest::CodePageScope gbk(xb::CodePageId::Cp936);
  EXPECT_EQ(hub::to_dup("A"), "\xA3\xC1");
  EXPECT_EQ(hub::to_dup(" "), "\xA1\xA1");
}

TEST(FullWidth, PaddedFormsKeepTheInputLength) {
  EXPECT_EQ(hub::to_dup1("AB  "), cp("ＡＢ"));
  // Four bytes hold two full-width characters, so the C is lost.
  EXPECT_EQ(hub::to_dup1("ABC "), cp("ＡＢ"));
  EXPECT_EQ(hub::to_dup1("ABC  "), cp("ＡＢ") + " ");  // no half character at the end
  // Six bytes go in; A and B shrink to one byte each and four blanks make up the rest.
  EXPECT_EQ(hub::to_haf1(cp("ＡＢ") + "  "), "AB    ");
  EXPECT_EQ(hub::to_dup1(""), "");
}

TEST(FullWidth, DwordSpacesTheCharacters) {
  hub::Dword d;
  d.assignHalf("12");
  EXPECT_EQ(std::string(d.str()), cp("１ ２"));
  d.assignHalf("A" + cp("許"));
  // A character that is already double-byte counts as one and is not split by the blank.
  EXPECT_EQ(std::string(d.str()), cp("Ａ 許"));
}
