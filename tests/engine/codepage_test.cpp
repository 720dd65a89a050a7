#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "xbase/CodePage.h"

using namespace xb;
using namespace xb::codepage;

namespace {

// 許功蓋 in Big5: every trail byte is 0x5C.
const std::string kBig5Backslashes = "\xB3\x5C\xA5\x5C\xBB\x5C";
const std::string kUtf8Backslashes = "許功蓋";
// 媽祖廟 in Big5 (trail 0x71 is a letter) and 简体中文 in GBK.
const std::string kBig5Temple = "\xB6\xFD\xAF\xAA\xBC\x71";
const std::string kGbkText = "\xBC\xF2\xCC\xE5\xD6\xD0\xCE\xC4";

}  // namespace

TEST(CodePage, RoundTripsTextOfBothCodePages) {
  struct Case {
    CodePageId cp;
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {CodePageId::Cp950, kBig5Backslashes, kUtf8Backslashes},
      {CodePageId::Cp950, "AB " + kBig5Temple + " 12", "AB 媽祖廟 12"},
      {CodePageId::Cp936, kGbkText, "简体中文"},
      {CodePageId::Cp936, "x" + kGbkText + "\x80", "x简体中文€"},
      {CodePageId::Cp950, "plain ASCII", "plain ASCII"},
      {CodePageId::Cp950, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(toUtf8(c.bytes, c.cp), c.utf8);
    EXPECT_EQ(fromUtf8(c.utf8, c.cp), c.bytes);
    EXPECT_EQ(fromUtf16(toUtf16(c.bytes, c.cp), c.cp), c.bytes);
  }
  EXPECT_EQ(toUtf16(kBig5Backslashes, CodePageId::Cp950), u"許功蓋");
}

// User-defined characters go to the private-use area as Windows maps them,
// in every user-defined row, and come back to the same bytes.
TEST(CodePage, UserDefinedCharactersMapToPrivateUseArea) {
  struct Case {
    CodePageId cp;
    std::string bytes;
    char16_t unit;
  };
  const Case cases[] = {
      {CodePageId::Cp950, "\xC6\xD9", 0xF6E9}, {CodePageId::Cp950, "\xC6\xA1", 0xF6B1},
      {CodePageId::Cp950, "\xC8\xFE", 0xF848}, {CodePageId::Cp950, "\xFA\x40", 0xE000},
      {CodePageId::Cp950, "\xFA\xA1", 0xE03F}, {CodePageId::Cp950, "\xFE\xFE", 0xE310},
      {CodePageId::Cp950, "\x8E\x40", 0xE311}, {CodePageId::Cp950, "\xA0\xFE", 0xEEB7},
      {CodePageId::Cp950, "\x81\x40", 0xEEB8}, {CodePageId::Cp950, "\x8D\xFE", 0xF6B0},
      {CodePageId::Cp936, "\xAA\xA1", 0xE000}, {CodePageId::Cp936, "\xAF\xFE", 0xE233},
      {CodePageId::Cp936, "\xF8\xA1", 0xE234}, {CodePageId::Cp936, "\xFE\xFE", 0xE4C5},
      {CodePageId::Cp936, "\xA1\x40", 0xE4C6}, {CodePageId::Cp936, "\xA1\x80", 0xE505},
      {CodePageId::Cp936, "\xA7\xA0", 0xE765},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.unit));
    const std::string text = "a" + c.bytes + "b";
    EXPECT_EQ(toUtf16(text, c.cp), std::u16string(u"a") + c.unit + u"b");
    EXPECT_EQ(fromUtf16(std::u16string(u"a") + c.unit + u"b", c.cp), text);
  }
}

TEST(CodePage, UnmappableCharacterBecomesQuestionMarkAndRestSurvives) {
  // U+FF3B has no Big5 code but a GBK one.
  EXPECT_EQ(fromUtf16(u"a［b中", CodePageId::Cp950), "a?b\xA4\xA4");
  EXPECT_EQ(fromUtf16(u"a［b", CodePageId::Cp936),
            "a\xA3\xDB"
            "b");
  // A character outside the BMP (a surrogate pair) is one '?'.
  EXPECT_EQ(fromUtf8("x\xF0\xA0\x80\x80y", CodePageId::Cp950), "x?y");
  // A lone surrogate is one '?' too.
  EXPECT_EQ(fromUtf16(std::u16string(u"x") + char16_t(0xD800) + u"y", CodePageId::Cp950), "x?y");
  // Private-use characters outside every user-defined row.
  EXPECT_EQ(fromUtf16(std::u16string(u"x") + char16_t(0xF900 - 0x10) + u"y", CodePageId::Cp950),
            "x?y");
}

TEST(CodePage, InvalidBytesBecomeQuestionMarkPerCharacter) {
  struct Case {
    CodePageId cp;
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {CodePageId::Cp936,
       "a\xFF"
       "b",
       u"a?b"},                               // 0xFF is no character in GBK
      {CodePageId::Cp950, "ab\xA4", u"ab?"},  // lead byte cut off at the end
      {CodePageId::Cp950,
       "a\xA4\x20"
       "b",
       u"a?b"},  // a lead byte takes its next byte
      {CodePageId::Cp936,
       "\xA1\x7F"
       "c",
       u"?c"},                                      // 0x7F is no GBK trail
      {CodePageId::Cp950, "\xFF\xFF\xFF", u"???"},  // 0xFF is no lead byte
      {CodePageId::Cp950, "\xA4\xA4\xFFz", u"中?z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(toUtf16(c.bytes, c.cp), c.text);
  }
  EXPECT_EQ(fromUtf8("a\xC3(b\xE4\xB8", CodePageId::Cp950), "a?(b??");
}

// Each two-byte character decodes alike on its own and inside a text that
// goes through the converter whole (one that ends in a cut character).
TEST(CodePage, EveryDoubleByteCharacterDecodesAsInAWholeText) {
  for (const CodePageId cp : {CodePageId::Cp950, CodePageId::Cp936}) {
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0; trail <= 0xFF; ++trail) {
        const std::string text = {'x', static_cast<char>(lead), static_cast<char>(trail), 'y'};
        const std::u16string whole = toUtf16(text + "\xA4", cp);
        ASSERT_EQ(toUtf16(text, cp) + u"?", whole)
            << static_cast<int>(cp) << " " << std::hex << lead << " " << trail;
      }
    }
  }
}

// Texts of every length up to well past a field's, of ASCII runs and
// two-byte characters at every place, decode as the converter decodes them
// whole (a cut character at the end sends a text through it whole).
TEST(CodePage, TextsOfEveryLengthDecodeAsTheConverterDecodesThem) {
  const std::string units[][2] = {
      {"a", "\xA4\xA4"},                 // 中 after a letter
      {"\xB3\x5C", "x"},                 // 許: a trail that is a backslash
      {"ab", "\xFA\x40"},                // a user-defined character
      {" ", "\xA4\xA4\xB6\xFD"},         // 中媽 after a blank
      {"\xC6\xA1", "\xA1\x40\xA4\xA4"},  // user-defined, then a sign and 中
  };
  for (const auto& [first, second] : units) {
    for (std::size_t lead = 0; lead < 8; ++lead) {
      std::string text(lead, 'z');
      while (text.size() < 150) {
        text += text.size() % 3 == 0 ? second : first;
        SCOPED_TRACE(testing::Message() << text.size() << " bytes after " << lead);
        ASSERT_EQ(toUtf16(text, CodePageId::Cp950) + u"?",
                  toUtf16(text + "\xA4", CodePageId::Cp950));
      }
    }
  }
}

TEST(CodePage, SafePrefixLengthNeverCutsACharacter) {
  struct Case {
    std::string bytes;
    std::size_t max;
    std::size_t expected;
  };
  const Case cases[] = {
      {"abc", 2, 2},
      {"abc", 10, 3},
      {"", 5, 0},
      {kBig5Backslashes, 3, 2},  // 0x5C trail is part of its character
      {kBig5Backslashes, 4, 4},
      {"a\xA5\x5C", 2, 1},
      {"a\xA5\x5C", 3, 3},
      {"\xA4\x41\x42", 1, 0},  // letter trail
      {"\xA4\x41\x42", 2, 2},
      {"\xA4\x41\x42", 3, 3},
      {"ab\xA4", 3, 2},    // a lead byte without its trail is left out
      {"\x80\xFF", 2, 2},  // 0x80 and 0xFF are single bytes
      {"\x81\x40", 1, 0},  // first lead byte
      {"\xFE\xFE", 1, 0},  // last lead byte
      {"\xFE\xFE", 2, 2},
      {"\xA4\x20xy", 3, 3},  // a lead byte takes the next byte whatever it is
      {"\xA4\x20xy", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes + " max " + std::to_string(c.max));
    EXPECT_EQ(safePrefixLength(c.bytes, c.max), c.expected);
  }
}

TEST(CodePage, HeaderMarks) {
  EXPECT_EQ(headerMark(CodePageId::Cp950), 0x78);
  EXPECT_EQ(headerMark(CodePageId::Cp936), 0x7A);
  CodePageId cp = CodePageId::Cp950;
  EXPECT_TRUE(fromHeaderMark(0x7A, cp));
  EXPECT_EQ(cp, CodePageId::Cp936);
  EXPECT_TRUE(fromHeaderMark(0x78, cp));
  EXPECT_EQ(cp, CodePageId::Cp950);
  EXPECT_FALSE(fromHeaderMark(0x03, cp));
  EXPECT_FALSE(fromHeaderMark(0x00, cp));
  EXPECT_EQ(cp, CodePageId::Cp950);
}

// The cached converters are per thread: threads converting at once must not
// disturb each other.
TEST(CodePage, ConvertsFromSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      const CodePageId cp = t % 2 ? CodePageId::Cp936 : CodePageId::Cp950;
      const std::string bytes = t % 2 ? kGbkText : kBig5Backslashes + kBig5Temple;
      for (int i = 0; i < 2000; ++i)
        if (fromUtf16(toUtf16(bytes, cp), cp) != bytes) ++failures[t];
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}
