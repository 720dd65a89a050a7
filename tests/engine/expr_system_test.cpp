/*
 * Checks the expression parser and evaluator against a FakeRecord instead of an opened table. A
 * test declares fields, sets their values, parses a source text against that record and compares
 * the type, length or value of the result. The fields have to be declared before parsing, since
 * the parser gets its names and widths from the record. Yes-or-no conditions go through a helper
 * that parses anew on each call, so the record can be changed between two checks of the same text.
 */
#include <gtest/gtest.h>

#include <string>

#include "ExprCases.h"
#include "FakeRecord.h"
#include "xbase/Expression.h"

using namespace xb;

// The expressions the system itself builds: tag keys and filters of its
// tables, the confirming expressions of a locate, the combined filter.
namespace {

// A failed parse is recorded without ending the test and comes back as null, so callers must check
// the pointer before using it.
std::unique_ptr<Expression> parseOk(std::string_view source, const FakeRecord& r) {
  std::string error;
  int code = 0;
  auto e = Expression::parse(source, r, CodePageId::Cp950, error, code);
  EXPECT_NE(e, nullptr) << source << ": " << error;
  return e;
}

// A failed parse also gives false, which an EXPECT_FALSE around the call would accept; the failure
// already recorded by parseOk is what still fails the test.
bool holds(std::string_view source, const FakeRecord& r) {
  auto e = parseOk(source, r);
  if (!e) return false;
  EXPECT_EQ(e->type(), 'L') << source;
  return e->evaluate(r).truth;
}

}  // namespace

TEST(ExprSystem, TagKeysOfTheTables) {
  FakeRecord aut;
  aut.field("AUT_NO", 'C', 3).field("AUT_DAY", 'C', 8).field("SEQ_NO", 'N', 5);
  aut.setC("AUT_NO", "FLO").setC("AUT_DAY", "20240105");
  auto key = parseOk("AUT_NO+AUT_DAY", aut);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->type(), 'C');
  // The length comes from the declared widths, 3 + 8 = 11.
  EXPECT_EQ(key->length(), 11);
  EXPECT_EQ(key->evaluate(aut).text, "FLO20240105");

  FakeRecord fss;
  fss.field("FLO_NO", 'C', 6).field("SES_NO", 'C', 4);
  fss.setC("FLO_NO", "A001").setC("SES_NO", "12");
  // Blanks around the operator and the case of field names must not change the key. Both parts
  // keep their full width, so "A001" takes 6 characters and "12" takes 4.
  for (const char* source : {"FLO_NO+SES_NO", "FLO_NO + SES_NO", "flo_no+ses_no"}) {
    auto e = parseOk(source, fss);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->length(), 10);
    EXPECT_EQ(e->evaluate(fss).text, "A001  12  ") << source;
  }
}

TEST(ExprSystem, NotDeletedFilter) {
  FakeRecord r;
  r.field("SES_NO", 'C', 4);
  auto filter = parseOk(".NOT. DELETED()", r);
  ASSERT_NE(filter, nullptr);
  // The filter names no field, yet its result changes with the record's deleted flag. Treating it
  // as a constant would freeze the first answer for the whole table.
  EXPECT_FALSE(filter->isConstant());
  EXPECT_TRUE(filter->evaluate(r.at(1, false)).truth);
  EXPECT_FALSE(filter->evaluate(r.at(2, true)).truth);
  EXPECT_TRUE(filter->evaluate(r.at(3, false)).truth);
}

// The key forms the dataset recognises in tag expressions.
TEST(ExprSystem, RecognisedKeyForms) {
  FakeRecord r;
  r.field("FLO_NO", 'C', 6)
      .field("BIR_DAY", 'D', 8)
      .field("REG_FEE", 'N', 6)
      .field("AMT", 'N', 8, 2)
      .field("OK", 'L', 1)
      .field("FLO_NA", 'W', 8)
      .field("FLO_NA5", 'C', 8);
  r.setC("FLO_NO", "A1").setD("BIR_DAY", "19800704").setN("REG_FEE", 500).setN("AMT", 12.5);
  r.setL("OK", true).setW("FLO_NA", u"lin").setC("FLO_NA5", "lin");
  const ExprCase cases[] = {
      {"DTOS(BIR_DAY)+FLO_NO", 'C', 14, "19800704A1    "},
      {"STR(REG_FEE,6)", 'C', 6, "   500"},
      {"STR(AMT,8,2)", 'C', 8, "   12.50"},
      {"IIF(OK,'T','F')", 'C', 1, "T"},
      {"UPPER(FLO_NA5)", 'C', 8, "LIN     "},
      {"STR(FLO_NA)", 'C', 8, "lin     "},
      {"UPPER(STR(FLO_NA))", 'C', 8, "LIN     "},
      {"ASCEND(FLO_NO)", 'C', 6, "A1    "},
      {"DESCEND(FLO_NO)", 'C', 6, "\xBE\xCE\xDF\xDF\xDF\xDF"},
      {"LEFT(FLO_NA5,4)", 'C', 4, "lin "},
      {"REG_FEE", 'N', 8, "500"},
      {"BIR_DAY", 'D', 8, "19800704"},
  };
  // Each case gives source, type, length and value as text. A bare numeric field has length 8
  // whatever its declared width, so REG_FEE is 8 and not 6. DESCEND subtracts each byte from FF:
  // 'A' is 41 and becomes BE, a blank is 20 and becomes DF.
  expectExprCases(r, cases);
}

// Locate confirms a seek with an expression built from the values: string
// terms padded to the column with PADR, partial keys with LEFT, texts quoted
// with the other quote kind, dates through DTOS, date-times as a window.
TEST(ExprSystem, LocateExpressions) {
  FakeRecord r;
  r.field("AUT_NO", 'C', 3)
      .field("AUT_DAY", 'C', 8)
      .field("NAME", 'C', 10)
      .field("QTY", 'N', 5)
      .field("RATE", 'N', 8, 2)
      .field("PAID", 'L', 1)
      .field("BIRTH", 'D', 8)
      .field("STAMP", 'T', 8);
  r.setC("AUT_NO", "FLO").setC("AUT_DAY", "");
  EXPECT_TRUE(holds("AUT_NO='FLO' .AND. AUT_DAY=PADR('',8)", r));
  r.setC("AUT_DAY", "20240105");
  EXPECT_FALSE(holds("AUT_NO='FLO' .AND. AUT_DAY=PADR('',8)", r));

  r.setC("NAME", "ABC");
  // The padding makes the comparison cover the whole column. A shorter literal is compared over
  // its own length, so without PADR the value "ABCD" would match 'ABC' too.
  EXPECT_TRUE(holds("NAME=PADR('ABC',10)", r));
  EXPECT_TRUE(holds("LEFT(NAME,3)='ABC'", r));
  r.setC("NAME", "ABCD");
  EXPECT_FALSE(holds("NAME=PADR('ABC',10)", r));
  EXPECT_TRUE(holds("LEFT(NAME,3)='ABC'", r));
  // A value cut to the column width still compares equal.
  r.setC("NAME", "ABCDEFGHIJ");
  EXPECT_TRUE(holds("NAME='ABCDEFGHIJ'", r));

  r.setC("NAME", "O'Neil");
  EXPECT_TRUE(holds("NAME=PADR(\"O'Neil\",10)", r));
  r.setC("NAME", "a'b\"c");
  // The value holds both quote kinds, so no single literal can carry it. It is split into "a'b"
  // and '"c' and joined before padding.
  EXPECT_TRUE(holds("NAME=PADR(\"a'b\"+'\"c',10)", r));
  r.setC("NAME", "say \"hi\"");
  EXPECT_TRUE(holds("NAME=PADR('say \"hi\"',10)", r));
  r.setC("NAME", "abc");
  EXPECT_TRUE(holds("UPPER(NAME)='ABC'", r));
  EXPECT_FALSE(holds("NAME='ABC'", r));

  r.setN("QTY", 3).setN("RATE", 12.5).setL("PAID", true);
  EXPECT_TRUE(holds("QTY=3 .AND. RATE=12.5 .AND. PAID=.T.", r));
  EXPECT_FALSE(holds("QTY=0", r));

  r.setD("BIRTH", "19800704");
  EXPECT_TRUE(holds("DTOS(BIRTH)=\"19800704\"", r));
  EXPECT_FALSE(holds("DTOS(BIRTH)=\" \"", r));
  r.setD("BIRTH", "        ");
  EXPECT_TRUE(holds("DTOS(BIRTH)=\" \"", r));  // a null date value

  const std::int32_t day = date::julianFromYmd(2024, 1, 5);
  // The window is one second wide and open at its end: 13:45:07.250 is inside, while 13:45:08.000
  // is already outside.
  const char* window = "STAMP>=DATETIME(2024,1,5,13,45,7) .and. STAMP<DATETIME(2024,1,5,13,45,8)";
  r.setT("STAMP", day, ((13 * 60 + 45) * 60 + 7) * 1000 + 250);
  EXPECT_TRUE(holds(window, r));
  EXPECT_FALSE(holds("STAMP<DATETIME(0,1,1)", r));
  r.setT("STAMP", day, ((13 * 60 + 45) * 60 + 8) * 1000);
  EXPECT_FALSE(holds(window, r));
  r.setT("STAMP", 0, 0);
  EXPECT_TRUE(holds("STAMP<DATETIME(0,1,1)", r));  // a null date-time value

  // The dataset's filter combined with a locate condition.
  r.setN("QTY", 3).setC("NAME", "ABC");
  // The parentheses keep each condition whole, so an .OR. inside one part could not regroup with
  // the .AND. between them.
  EXPECT_TRUE(holds("(QTY>1) .AND. (NAME=PADR('ABC',10))", r));
  EXPECT_FALSE(holds("(QTY>3) .AND. (NAME=PADR('ABC',10))", r));
}

// What a user types in the database tool: comparisons of dates, mixed case
// operators, substring tests.
TEST(ExprSystem, DateComparisonsAsUsersWriteThem) {
  FakeRecord r;
  r.field("REG_DAY", 'C', 8).field("BIRTH", 'D', 8);
  r.setC("REG_DAY", "20240105").setD("BIRTH", "20240105");
  EXPECT_TRUE(holds("BIRTH>={^2024-01-01} .And. BIRTH<{^2024-02-01}", r));
  // CTOD reads month before day here; read the other way round, the text would be 1 May and the
  // comparison would fail.
  EXPECT_TRUE(holds("BIRTH=CTOD('01/05/2024')", r));
  EXPECT_TRUE(holds("BIRTH=STOD(REG_DAY)", r));
  EXPECT_TRUE(holds("DTOS(BIRTH)>='20240101'", r));
  // Both bounds hold at once because the comparison stops after the literal's six characters, so
  // "20240105" equals '202401'.
  EXPECT_TRUE(holds("REG_DAY>='202401' .AND. REG_DAY<='202401'", r));
  EXPECT_TRUE(holds("YEAR(BIRTH)=2024 .AND. MONTH(BIRTH)=1", r));
  EXPECT_TRUE(holds("'0105'$REG_DAY", r));
  EXPECT_FALSE(holds("BIRTH>{^2024-01-05}", r));
}
