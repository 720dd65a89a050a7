/*
 * Checks what the expression parser accepts and refuses, and how a parsed expression behaves when
 * it is evaluated again and again. The refusals are one table of malformed texts, each with its
 * code and part of its message. The later tests change the record or the clock between evaluations
 * of the same expression, to show what is computed at parse time and what is read afresh. The last
 * one sets the limits on nesting. The tests share a small set of fields and a helper that fixes
 * the code page.
 */
#include <gtest/gtest.h>

#include <string>

#include "FakeRecord.h"
#include "xbase/Codes.h"
#include "xbase/Expression.h"

using namespace xb;

namespace {

// The last two fields exist to be refused, in different ways: _NullFlags is reported as an unknown
// field, while ODD is found but has a type that expressions cannot use. No values are set here;
// tests that need them add their own.
FakeRecord schema() {
  FakeRecord r;
  r.field("NAME", 'C', 10)
      .field("QTY", 'N', 5)
      .field("FLAG", 'L', 1)
      .field("BIRTH", 'D', 8)
      .field("STAMP", 'T', 8)
      .field("WNAME", 'W', 8)
      .field("_NullFlags", '0', 1)
      .field("ODD", 'X', 4);
  return r;
}

// Passes no clock, so an expression parsed this way that asks for the date gets the machine's.
// Without an alias argument, any NAME-> prefix is refused.
std::unique_ptr<Expression> parse(const FakeRecord& r, std::string_view source, std::string& error,
                                  int& code, std::string_view alias = {}) {
  return Expression::parse(source, r, CodePageId::Cp950, error, code, nullptr, alias);
}

}  // namespace

// Every malformed text is refused with a code and a text naming the problem
// and where it is; none yields an expression that evaluates to nothing.
TEST(ExprParse, ErrorsHaveCodeTextAndPosition) {
  struct Case {
    const char* source;
    int code;
    const char* message;
  };
  // One followed by 400 zeros is beyond the largest double, about 1.8e308. The string must outlive
  // the table below, which keeps only the pointer from c_str().
  const std::string huge = "QTY=1" + std::string(400, '0');
  // Positions count from 1 and point at the token to blame: for NAME+1 that is the operator at 5,
  // for a missing ')' the opening one. When the text simply ends, the position is one past the
  // last character, so "1+" reports 3. In 3.AND.FLAG the operator starts at 2, which shows that
  // its dot is not taken as a decimal point of the 3.
  const Case cases[] = {
      {huge.c_str(), e4unrecValue, " is out of range at position 5"},
      {"", e4complete, "Empty expression at position 1"},
      {"   ", e4complete, "Empty expression at position 4"},
      {"FOO(1)", e4unrecFunction, "Unknown function FOO() at position 1"},
      {"QTY + foo()", e4unrecFunction, "Unknown function foo() at position 7"},
      {"NAMEX", e4dataName, "Unknown field NAMEX at position 1"},
      {"NOT FLAG", e4dataName, "Unknown field NOT at position 1"},  // dotted only
      {"_NullFlags", e4dataName, "Unknown field _NullFlags at position 1"},
      {"ODD", e4typeSub, "Field ODD has a type expressions cannot use at position 1"},
      {"UPPER()", e4numParms, "UPPER() takes 1 argument, not 0 at position 1"},
      {"SUBSTR(NAME)", e4numParms, "SUBSTR() takes 2 to 3 arguments, not 1 at position 1"},
      {"DELETED(1)", e4numParms, "DELETED() takes 0 arguments, not 1 at position 1"},
      {"DATETIME(2024,1)", e4numParms, "DATETIME() takes no argument, or year, month and day"},
      {"NAME+1", e4typeSub, "Operator + cannot take character and numeric at position 5"},
      {"QTY .AND. FLAG", e4typeSub, "Operator .AND. cannot take numeric and logical at position 5"},
      {"3.AND.FLAG", e4typeSub, "Operator .AND. cannot take numeric and logical at position 2"},
      {".NOT. NAME", e4typeSub, "Operator .NOT. cannot take character at position 1"},
      {"-NAME", e4typeSub, "Operator - cannot take character"},
      {"BIRTH+STAMP", e4typeSub, "Operator + cannot take date and date-time"},
      {"BIRTH*2", e4typeSub, "Operator * cannot take date and numeric"},
      {"NAME$QTY", e4typeSub, "Operator $ cannot take character and numeric"},
      {"UPPER(QTY)", e4typeSub, "UPPER(): argument 1 must be character, not numeric at position 1"},
      {"SUBSTR(NAME,'1')", e4typeSub, "SUBSTR(): argument 2 must be numeric, not character"},
      {"IIF(FLAG,1,'a')", e4typeSub, "IIF(): arguments 2 and 3 must be of one type"},
      {"IIF(QTY,1,2)", e4typeSub, "IIF(): argument 1 must be logical, not numeric"},
      {"DTOS(NAME)", e4typeSub, "DTOS(): argument 1 must be date, not character"},
      {"WNAME='AB'", e4typeSub, "Operator = cannot take wide character and character"},
      {"UPPER(WNAME)", e4typeSub, "(STR() converts wide text)"},
      {"WNAME-WNAME", e4typeSub, "Operator - cannot take wide character and wide character"},
      {"STR(WNAME,8)", e4numParms, "STR() of wide text takes no width or decimals"},
      {"'abc", e4unterminated, "Unterminated text: no closing ' at position 1"},
      {"NAME=\"abc", e4unterminated, "Unterminated text: no closing \" at position 6"},
      {"[abc", e4unterminated, "Unterminated text: no closing ] at position 1"},
      {"{^2024-01-05", e4unterminated, "Unterminated date"},
      {"UPPER(NAME", e4rightMissing, "Missing ')' for the '(' at position 6"},
      {"(1+2", e4rightMissing, "Missing ')' for the '(' at position 1"},
      {"(1+2 3", e4rightMissing, "Missing ')' for the '(' at position 1"},
      {"SUBSTR(NAME 1)", e4commaExpected, "',' or ')' expected instead of '1' at position 13"},
      {"NAME 'x'", e4unrecOperator, "Operator expected before ''x'' at position 6"},
      {"'O''Neil'", e4unrecOperator, "Operator expected before ''Neil'' at position 4"},
      {"1)", e4unrecOperator, "Unbalanced ')' at position 2"},
      {"1+", e4complete, "Expression ends where a value is expected at position 3"},
      {"QTY=", e4complete, "Expression ends where a value is expected"},
      {".X.", e4unrecOperator, "Unrecognized operator or value '.X.' at position 1"},
      {"QTY .ANDX FLAG", e4unrecOperator, "Unrecognized operator or value '.ANDX'"},
      {"NAME = ?", e4unrecValue, "Unrecognized character '?' at position 8"},
      {"NAME = ,", e4unrecValue, "Value expected instead of ',' at position 8"},
      {"{^2023-02-29}", e4unrecValue, "Invalid date {^2023-02-29} (write {^CCYY-MM-DD})"},
      {"{01/05/2024}", e4unrecValue, "Invalid date"},
      {"PADR(NAME,QTY)", e4notConstant, "PADR(): argument 2 must be a constant"},
      {"SPACE(-1)", e4lengthErr, "SPACE(): argument 1 must be a whole number from 0 to 65535"},
      {"STR(QTY,300)", e4lengthErr, "STR(): argument 2 must be a whole number from 1 to 255"},
      {"STR(QTY,5,2.5)", e4lengthErr, "STR(): argument 3 must be a whole number from 0 to 18"},
      {"OTHER->NAME", e4dataName, "Unknown alias OTHER at position 1"},
      {"OTHER->", e4dataName, "Field name expected after '->' at position 8"},
  };
  const FakeRecord r = schema();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Both are reset for every row, so a refusal that forgot to set them cannot pass on what the
    // row before left behind.
    std::string error;
    int code = 0;
    EXPECT_EQ(parse(r, c.source, error, code), nullptr);
    EXPECT_EQ(code, c.code);
    // The expected text only has to occur somewhere in the message, which lets rows leave out the
    // position or the varying start, such as the 401 digits of the first one.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(ExprParse, SuccessClearsEarlierError) {
  const FakeRecord r = schema();
  // Starting from a stale text and code shows that a successful parse resets both, so callers may
  // reuse the variables.
  std::string error = "old";
  int code = e4data;
  ASSERT_NE(parse(r, "NAME", error, code), nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(error, "");
}

TEST(ExprParse, OwnAliasQualifiesFields) {
  FakeRecord r = schema();
  r.setC("NAME", "Lin");
  std::string error;
  int code = 0;
  // The alias is matched without regard to case, and blanks around the arrow are allowed.
  for (const char* source : {"FSS->NAME", "fss->name", "FSS -> NAME"}) {
    SCOPED_TRACE(source);
    auto e = parse(r, source, error, code, "FSS");
    ASSERT_NE(e, nullptr) << error;
    // A C field always comes back at its full width, here "Lin" and seven blanks.
    EXPECT_EQ(e->evaluate(r).text, "Lin       ");
  }
  EXPECT_EQ(parse(r, "FSS->NAME", error, code), nullptr);  // no alias given
  EXPECT_EQ(code, e4dataName);
}

TEST(ExprParse, BlanksAndLineBreaksSeparateTokens) {
  FakeRecord r = schema();
  r.setC("NAME", "AB").setN("QTY", 2);
  std::string error;
  int code = 0;
  auto e = parse(r, " NAME \t= 'AB'\r\n.AND.\nQTY>1 ", error, code);
  ASSERT_NE(e, nullptr) << error;
  EXPECT_TRUE(e->evaluate(r).truth);
  // source() returns the text exactly as it was given, with its outer blanks and line breaks.
  EXPECT_EQ(e->source(), " NAME \t= 'AB'\r\n.AND.\nQTY>1 ");
}

TEST(ExprParse, ConstantsAreKnownAndComputedOnce) {
  FakeRecord r = schema();
  r.setC("NAME", "x");
  std::string error;
  int code = 0;
  struct Case {
    const char* source;
    bool constant;
  };
  // An expression is constant only if nothing in it depends on the record or the clock. That is
  // why DATETIME() is not constant while DATETIME(2024,1,1) is, and why one field inside UPPER()
  // is enough to make the whole call variable.
  const Case cases[] = {
      {"'A'+'B'", true},
      {"PADR('ABC',10)", true},
      {"STR(3,5)+DTOS({^2024-01-02})", true},
      {"NAME", false},
      {"DATE()", false},
      {"DATETIME()", false},
      {"DATETIME(2024,1,1)", true},
      {"DELETED()", false},
      {"RECNO()+1", false},
      {"UPPER(NAME)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto e = parse(r, c.source, error, code);
    ASSERT_NE(e, nullptr) << error;
    EXPECT_EQ(e->isConstant(), c.constant);
  }
  // The constant half is not rebuilt per record: one field read per evaluation.
  auto e = parse(r, "NAME+PADR(UPPER('abc'),5)+STR(12,4)", error, code);
  ASSERT_NE(e, nullptr) << error;
  // Taken after parsing, so that only reads made by the two evaluations are counted.
  const int before = r.reads();
  // Ten bytes of NAME, then "ABC" padded to five, then 12 in a width of four: 19 characters.
  EXPECT_EQ(e->evaluate(r).text, "x         ABC    12");
  EXPECT_EQ(e->evaluate(r).text, "x         ABC    12");
  EXPECT_EQ(r.reads() - before, 2);
}

// Results are kept in reused buffers: a shorter value after a longer one
// must not keep the longer one's tail.
TEST(ExprParse, BuffersAreReusedWithoutStaleBytes) {
  FakeRecord r = schema();
  std::string error;
  int code = 0;
  // NAME is used on both sides of the bar, so leftover bytes would show up in either half. The
  // results shrink from 17 characters to 5 and then to 2.
  auto e = parse(r, "TRIM(NAME)+'|'+IIF(FLAG,TRIM(NAME),'-')", error, code);
  ASSERT_NE(e, nullptr) << error;
  r.setC("NAME", "LONGNAME").setL("FLAG", true);
  EXPECT_EQ(e->evaluate(r).text, "LONGNAME|LONGNAME");
  r.setC("NAME", "AB").setL("FLAG", true);
  EXPECT_EQ(e->evaluateRef(r).text, "AB|AB");
  r.setC("NAME", "").setL("FLAG", false);
  EXPECT_EQ(e->evaluateRef(r).text, "|-");
}

// A source whose values disagree with its field descriptors (a damaged
// record) gives blank values of the declared type, never a crash.
TEST(ExprParse, ValueOfUnexpectedKindReadsAsBlank) {
  FakeRecord r = schema();
  std::string error;
  int code = 0;
  // Each value is of another kind than its field was declared with, for instance text in the
  // numeric QTY and a number in the character NAME.
  r.setRaw("QTY", Value::character("12"))
      .setRaw("BIRTH", Value::numeric(5))
      .setRaw("NAME", Value::numeric(1))
      .setRaw("FLAG", Value::character("T"))
      .setRaw("STAMP", Value::logical(true));
  const char* sources[] = {"QTY+1",       "DTOS(BIRTH)", "NAME+'x'",   "IIF(FLAG,1,2)",
                           "YEAR(STAMP)", "STR(QTY,3)",  "DTOC(BIRTH)"};
  // Paired by index with the sources above; the loop bound of 7 has to change with both arrays. A
  // blank number counts as 0, so QTY+1 is 1, and a blank logical is false, so IIF picks its second
  // value. The mismatched NAME adds no characters at all, not ten blanks, and NAME+'x' is just
  // "x".
  const char* values[] = {"1", "        ", "x", "2", "0", "  0", "  /  /  "};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(sources[i]);
    auto e = parse(r, sources[i], error, code);
    ASSERT_NE(e, nullptr) << error;
    EXPECT_EQ(show(e->evaluate(r)), values[i]);
  }
}

TEST(ExprParse, DateAndDateTimeReadTheInjectedClock) {
  FakeRecord r = schema();
  FixedClock clock;
  std::string error;
  int code = 0;
  // The expression keeps using the clock it was given here, so the clock has to live as long as
  // the expression is evaluated.
  auto today = Expression::parse("DTOS(DATE())", r, CodePageId::Cp950, error, code, &clock);
  auto now = Expression::parse("DATETIME()", r, CodePageId::Cp950, error, code, &clock);
  ASSERT_NE(today, nullptr);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(today->evaluate(r).text, "20240315");
  // Moving the clock after parsing must change the next result, which proves that DATE() was not
  // folded into a constant. 1234 milliseconds past midnight then show as 00:00:01.234.
  clock.julian += 1;
  clock.millis = 1234;
  EXPECT_EQ(today->evaluate(r).text, "20240316");
  EXPECT_EQ(show(now->evaluate(r)), "20240316 00:00:01.234");
  // Without a clock the machine's: a real day, not blank.
  auto machine = Expression::parse("DATE()", r, CodePageId::Cp950, error, code);
  ASSERT_NE(machine, nullptr);
  // The machine's date cannot be known in advance, so the test only asks for a day after the start
  // of 2020; a blank date would fail.
  EXPECT_GT(machine->evaluate(r).julian, date::julianFromYmd(2020, 1, 1));
}

// Nesting that would exhaust the stack is refused with a clear error.
TEST(ExprParse, TooDeepNestingIsRefused) {
  const FakeRecord r = schema();
  std::string error;
  int code = 0;
  // The text is well formed, so only its depth can be the reason for the refusal.
  const std::string parens = std::string(10000, '(') + "1" + std::string(10000, ')');
  EXPECT_EQ(parse(r, parens, error, code), nullptr);
  EXPECT_EQ(code, e4overflow);
  EXPECT_NE(error.find("nested more than 256 levels"), std::string::npos) << error;

  // A run of signs nests without any parentheses, since each one applies to the result of the
  // next, and it falls under the same limit.
  std::string signs(10000, '-');
  EXPECT_EQ(parse(r, signs + "QTY", error, code), nullptr);
  EXPECT_EQ(code, e4overflow);

  // A long chain of one operator is refused too. NAME is a field, so its parts cannot be folded
  // away as the constants below are.
  std::string chain = "NAME";
  for (int i = 0; i < 5000; ++i) chain += "+NAME";
  EXPECT_EQ(parse(r, chain, error, code), nullptr);
  EXPECT_EQ(code, e4overflow);

  // Constant parts fold as they are read: a long constant sum is one value.
  std::string sum = "1";
  for (int i = 0; i < 5000; ++i) sum += "+(1+1)";
  // The result is 1 + 5000 * 2 = 10001, with QTY adding 0 because it was never set. As many
  // additions as in the refused chain pass here, since only the last one involves a field.
  auto e = parse(r, sum + "+QTY", error, code);
  ASSERT_NE(e, nullptr) << error;
  EXPECT_EQ(e->evaluate(r).number, 10001);
  // Reasonable depth stays accepted.
  std::string fine = "NAME";
  // 200 additions stay under the limit of 256 levels, so the guard must not refuse them.
  for (int i = 0; i < 200; ++i) fine += "+NAME";
  EXPECT_NE(parse(r, fine, error, code), nullptr) << error;
}
