#include <gtest/gtest.h>

#include <string>

#include "FakeRecord.h"
#include "xbase/Codes.h"
#include "xbase/Expression.h"

using namespace xb;

// Big5 and GBK text is bytes whose trail bytes may be ASCII letters, '\'
// (0x5C) or ']' (0x5D). Every routine must treat a double-byte character
// as one unit.
namespace {

// 功 = A5 5C, 許 = B3 5C (trail '\'); A4 61 and A4 41 (乙) have letter
// trails; A4 5D has the trail ']'; 中 = A4 A4.
const std::string kGong = "\xA5\x5C";
const std::string kXu = "\xB3\x5C";
const std::string kLowerTrail = "\xA4\x61";
const std::string kUpperTrail = "\xA4\x41";
const std::string kBracketTrail = "\xA4\x5D";
const std::string kZhong = "\xA4\xA4";

struct Case {
  std::string source;
  std::string value;
  int length;
};

void check(const FakeRecord& r, const Case& c, CodePageId cp = CodePageId::Cp950) {
  SCOPED_TRACE(c.source);
  std::string error;
  int code = 0;
  auto e = Expression::parse(c.source, r, cp, error, code);
  ASSERT_NE(e, nullptr) << error;
  EXPECT_EQ(show(e->evaluate(r)), c.value);
  EXPECT_EQ(e->length(), c.length);
}

FakeRecord big5Record() {
  FakeRecord r;
  r.field("NAME", 'C', 10).field("WNAME", 'W', 8);
  r.setC("NAME", kGong + "ab" + kLowerTrail + "\\");
  return r;
}

}  // namespace

TEST(ExprBig5, CaseChangesOnlySingleByteLetters) {
  const FakeRecord r = big5Record();
  const Case cases[] = {
      {"UPPER(NAME)", kGong + "AB" + kLowerTrail + "\\   ", 10},
      {"LOWER('" + kUpperTrail + "XY')", kUpperTrail + "xy", 4},
      {"UPPER('" + kXu + "a" + kLowerTrail + "')", kXu + "A" + kLowerTrail, 5},
      // A lead byte at the very end has no trail to protect.
      {"UPPER('a'+CHR(164))", "A\xA4", 2},
  };
  for (const Case& c : cases) check(r, c);
}

TEST(ExprBig5, LiteralsHaveNoEscapesAndWalkByCharacter) {
  const FakeRecord r = big5Record();
  const Case cases[] = {
      // A 0x5C trail right before the closing quote does not escape it.
      {"'" + kGong + "'", kGong, 2},
      {"\"" + kXu + kGong + "\"", kXu + kGong, 4},
      {"NAME='" + kGong + "ab'", ".T.", 1},
      // ']' as a trail byte does not end a [bracketed] text.
      {"[" + kBracketTrail + "x]", kBracketTrail + "x", 3},
      {"LEN([" + kBracketTrail + "])", "2", 8},
  };
  for (const Case& c : cases) check(r, c);
  // A lead byte takes the next byte whatever it is, so a text ending in a
  // lone lead byte has lost its closing quote: refused, not misread.
  std::string error;
  int code = 0;
  EXPECT_EQ(Expression::parse("'a\xA4'", r, CodePageId::Cp950, error, code), nullptr);
  EXPECT_EQ(code, e4unterminated);
}

TEST(ExprBig5, SearchesMatchOnlyWholeCharacters) {
  const FakeRecord r = big5Record();
  const Case cases[] = {
      {"'A'$'" + kUpperTrail + "'", ".F.", 1},  // 'A' is only a trail here
      {"'\\'$'" + kGong + "'", ".F.", 1},       // so is '\'
      {"'" + kGong + "'$'x" + kGong + "y'", ".T.", 1},
      {"'\\'$NAME", ".T.", 1},  // the real backslash at the end
      {"AT('\\',NAME)", "7", 8},
      {"AT('A','" + kUpperTrail + "A')", "3", 8},
      // "41 A4" occurs at byte 2 of A4 41 A4 41, across two characters.
      {"AT('A'+CHR(164),'" + kUpperTrail + kUpperTrail + "')", "0", 8},
      {"'" + kZhong + "'$'" + kZhong + kZhong + "'", ".T.", 1},
  };
  for (const Case& c : cases) check(r, c);
}

// Positions and lengths count bytes, as the old engines did: LEFT() and
// SUBSTR() can cut a character in two. Callers that store text cut with
// safePrefixLength.
TEST(ExprBig5, PositionsCountBytes) {
  const FakeRecord r = big5Record();
  const Case cases[] = {
      {"LEFT('" + kZhong + kGong + "',3)", kZhong + "\xA5", 3},
      {"SUBSTR('" + kZhong + kGong + "',3,2)", kGong, 2},
      {"RIGHT('" + kZhong + kGong + "',1)", "\x5C", 1},
      {"LEN('" + kZhong + "')", "2", 8},
      {"PADR('" + kZhong + "',3)", kZhong + " ", 3},
      // Unsigned bytes: every double-byte character sorts after ASCII.
      {"'" + kZhong + "'>'z'", ".T.", 1},
      {"'" + kGong + "'<'" + kZhong + "'", ".F.", 1},
  };
  for (const Case& c : cases) check(r, c);
}

TEST(ExprBig5, WideFieldsConvertToTheTablesCodePage) {
  FakeRecord big5 = big5Record();
  big5.setW("WNAME", u"功\uF6E9［");  // a user-defined character and one Big5 lacks
  check(big5, {"STR(WNAME)", kGong + "\xC6\xD9" + "?   ", 8});

  FakeRecord gbk(CodePageId::Cp936);
  gbk.field("WNAME", 'W', 8).setW("WNAME", u"简体［");
  check(gbk, {"STR(WNAME)", "\xBC\xF2\xCC\xE5\xA3\xDB  ", 8}, CodePageId::Cp936);

  // Unfilled code units (NUL) count as blanks, like blank code units.
  FakeRecord nul = big5Record();
  nul.setRaw("WNAME", Value::character(std::string("A\0\0\0\0\0\0\0", 8), true));
  check(nul, {"STR(WNAME)+'|'", "A       |", 9});
}
