/*
 * Evaluates tables of expressions against one sample record and compares each result with a row of
 * expected values. A row holds the source text, the type letter, the declared length and the value
 * as printed. The length belongs to the expression and not to the value at hand, so the two often
 * differ, as in TRIM(NAME) with length 10 and value "ABC". Every test goes through checkCases,
 * which builds a new record and a new fixed clock, so no test depends on another or on today's
 * date.
 */
#include <gtest/gtest.h>

#include <string>

#include "ExprCases.h"
#include "FakeRecord.h"
#include "xbase/Codes.h"
#include "xbase/Expression.h"

using namespace xb;

namespace {

// NODATE and NOSTAMP are declared but never given a value, because the blank date and blank
// date-time cases rely on that. Changing any value here shifts expected results in several tests.
FakeRecord sampleRecord() {
  FakeRecord r;
  r.field("NAME", 'C', 10)
      .field("CITY", 'C', 8)
      .field("AMOUNT", 'N', 10, 2)
      .field("QTY", 'N', 5)
      .field("NEG", 'N', 6, 2)
      .field("BIRTH", 'D', 8)
      .field("NODATE", 'D', 8)
      .field("FLAG", 'L', 1)
      .field("STAMP", 'T', 8)
      .field("NOSTAMP", 'T', 8)
      .field("WNAME", 'W', 8)
      .field("NOTE", 'M', 4);
  // STAMP is a day number plus milliseconds since midnight: 13:45:07.250 is ((13 * 60 + 45) * 60 +
  // 7) * 1000 + 250 = 49507250. The closing at(7) sets the record number that RECNO() must return.
  r.setC("NAME", "ABC")
      .setC("CITY", "Taipei")
      .setN("AMOUNT", 1234.5)
      .setN("QTY", 3)
      .setN("NEG", -2.5)
      .setD("BIRTH", "20240105")
      .setL("FLAG", true)
      .setT("STAMP", date::julianFromYmd(2024, 1, 5), ((13 * 60 + 45) * 60 + 7) * 1000 + 250)
      .setW("WNAME", u"AB中")
      .setMemo("NOTE", "memo text")
      .at(7);
  return r;
}

using Case = ExprCase;

// Takes the two ends of a plain array so that each test can keep its rows in a local table. The
// clock matters only to rows that call DATE() or to DATETIME() without arguments.
void checkCases(const Case* begin, const Case* end) {
  const FakeRecord record = sampleRecord();
  FixedClock clock;
  expectExprCases(record, std::span<const Case>(begin, end), &clock);
}

}  // namespace

TEST(ExprFunctions, FieldsAndLiterals) {
  // Numbers report length 8 whatever the field's width, so AMOUNT, 10 wide in the table, gives 8.
  // A memo reports 0 because its length differs from record to record, although its text is still
  // returned in full.
  const Case cases[] = {
      {"NAME", 'C', 10, "ABC       "},
      {"name", 'C', 10, "ABC       "},
      {"AMOUNT", 'N', 8, "1234.5"},
      {"BIRTH", 'D', 8, "20240105"},
      {"NODATE", 'D', 8, "        "},
      {"FLAG", 'L', 1, ".T."},
      {"STAMP", 'T', 8, "20240105 13:45:07.250"},
      {"NOTE", 'C', 0, "memo text"},
      {"'abc'", 'C', 3, "abc"},
      {"\"it's\"", 'C', 4, "it's"},
      {"[say \"hi\" or 'so']", 'C', 16, "say \"hi\" or 'so'"},
      {"''", 'C', 0, ""},
      {"12.50", 'N', 8, "12.5"},
      {".5", 'N', 8, "0.5"},
      {"7.", 'N', 8, "7"},
      {".t.", 'L', 1, ".T."},
      {".Y.", 'L', 1, ".T."},
      {".N.", 'L', 1, ".F."},
      {"{^2024-02-29}", 'D', 8, "20240229"},
      {"{^2024/12/31}", 'D', 8, "20241231"},
      {"{}", 'D', 8, "        "},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(ExprFunctions, Arithmetic) {
  // Minus on text moves the left side's trailing blanks to the end: NAME-CITY is "ABC", then
  // "Taipei" with its 2 blanks, then the 7 blanks from NAME, still 18 in all. Dates count in days
  // and date-times in seconds, so STAMP+37000 adds 10:16:40 to 13:45:07 and lands at 00:01:47 on
  // the next day. Division by zero gives 0, and a blank date stays blank when days are added.
  const Case cases[] = {
      {"NAME+CITY", 'C', 18, "ABC       Taipei  "},
      {"NAME-CITY", 'C', 18, "ABCTaipei         "},
      {"AMOUNT*2", 'N', 8, "2469"},
      {"QTY/2", 'N', 8, "1.5"},
      {"QTY/0", 'N', 8, "0"},
      {"-QTY", 'N', 8, "-3"},
      {"+QTY", 'N', 8, "3"},
      {"2+3*4", 'N', 8, "14"},
      {"(2+3)*4", 'N', 8, "20"},
      {"-2*-3", 'N', 8, "6"},
      {"10-2-3", 'N', 8, "5"},
      {"12/2/3", 'N', 8, "2"},
      {"BIRTH+30", 'D', 8, "20240204"},
      {"30+BIRTH", 'D', 8, "20240204"},
      {"BIRTH-5", 'D', 8, "20231231"},
      {"BIRTH-{^2023-12-25}", 'N', 8, "11"},
      {"NODATE+1", 'D', 8, "        "},
      {"STAMP+60", 'T', 8, "20240105 13:46:07.250"},
      {"STAMP+36000", 'T', 8, "20240105 23:45:07.250"},
      {"STAMP+37000", 'T', 8, "20240106 00:01:47.250"},
      {"STAMP-STAMP", 'N', 8, "0"},
      {"STAMP-DATETIME(2024,1,5,13,45,0)", 'N', 8, "7.25"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(ExprFunctions, Comparisons) {
  // The ordering operators follow the same right-side length as '='. NAME>'AB' is false because
  // only "AB" is compared and the two are equal, which is also why NAME>='AB' is true. A left side
  // that is too short is filled with blanks, so 'AB' equals 'AB  ' but not 'ABC'. Blank dates sort
  // before real ones, and a blank date-time sorts even before year 0.
  const Case cases[] = {
      // '=' on text compares up to the right side's length.
      {"NAME='ABC'", 'L', 1, ".T."},
      {"NAME='AB'", 'L', 1, ".T."},
      {"NAME='ABCD'", 'L', 1, ".F."},
      {"NAME=''", 'L', 1, ".T."},
      {"'AB'='ABC'", 'L', 1, ".F."},
      {"'AB'='AB  '", 'L', 1, ".T."},
      // '==' wants the same bytes, trailing blanks included.
      {"NAME=='ABC'", 'L', 1, ".F."},
      {"NAME=='ABC       '", 'L', 1, ".T."},
      {"TRIM(NAME)=='ABC'", 'L', 1, ".T."},
      {"'AB'=='AB '", 'L', 1, ".F."},
      {"NAME<>'ABD'", 'L', 1, ".T."},
      {"NAME#'ABC'", 'L', 1, ".F."},
      {"NAME!='X'", 'L', 1, ".T."},
      {"NAME<'ABD'", 'L', 1, ".T."},
      {"NAME>'AB'", 'L', 1, ".F."},
      {"NAME>='AB'", 'L', 1, ".T."},
      {"NAME<='ABC'", 'L', 1, ".T."},
      {"'AB'<'AB!'", 'L', 1, ".T."},    // the shorter left reads as "AB ", and ' ' < '!'
      {"CHR(200)>'z'", 'L', 1, ".T."},  // unsigned bytes
      {"'BC'$NAME", 'L', 1, ".T."},
      {"'X'$NAME", 'L', 1, ".F."},
      {"''$NAME", 'L', 1, ".F."},
      {"AMOUNT>1000", 'L', 1, ".T."},
      {"QTY=3", 'L', 1, ".T."},
      {"QTY<>3.0", 'L', 1, ".F."},
      {"QTY==3", 'L', 1, ".T."},
      {"BIRTH>{^2024-01-01}", 'L', 1, ".T."},
      {"BIRTH={^2024-01-05}", 'L', 1, ".T."},
      {"NODATE<BIRTH", 'L', 1, ".T."},
      {"BIRTH<=NODATE", 'L', 1, ".F."},
      {"FLAG=.T.", 'L', 1, ".T."},
      {".F.<.T.", 'L', 1, ".T."},
      {"STAMP>DATETIME(2024,1,5,13,45,7)", 'L', 1, ".T."},
      {"STAMP<DATETIME(0,1,1)", 'L', 1, ".F."},
      {"NOSTAMP<DATETIME(0,1,1)", 'L', 1, ".T."},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(ExprFunctions, Logic) {
  // The values are picked so that a wrong precedence changes the answer. Read from left to right,
  // .T. .OR. .F. .AND. .F. would give .F. instead of .T., and .NOT. over the whole of .F. .AND.
  // .F. would give .T. instead of .F.
  const Case cases[] = {
      {".NOT. FLAG", 'L', 1, ".F."},
      {".not.FLAG .or. QTY=3", 'L', 1, ".T."},
      {"FLAG .AND. QTY=4", 'L', 1, ".F."},
      {"FLAG .and. QTY=3", 'L', 1, ".T."},
      {".T. .OR. .F. .AND. .F.", 'L', 1, ".T."},  // .AND. binds tighter
      {"(.T. .OR. .F.) .AND. .F.", 'L', 1, ".F."},
      {".NOT. .F. .AND. .F.", 'L', 1, ".F."},  // .NOT. tighter than .AND.
      {".NOT. QTY = 4", 'L', 1, ".T."},        // ... and looser than '='
      {"QTY=3.AND.FLAG", 'L', 1, ".T."},       // "3." does not take the .AND.
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(ExprFunctions, RecordAndChoice) {
  // IIF takes the length of its longer branch, so 'no' still reports 3 next to 'yes'. DESCEND
  // turns the sort order round by type: text bytes are subtracted from 0xFF (0x41 becomes 0xBE,
  // 0x42 becomes 0xBD), numbers are negated, dates become negated day numbers and logicals are
  // flipped.
  const Case cases[] = {
      {"DELETED()", 'L', 1, ".F."},
      {"DEL()", 'L', 1, ".F."},
      {"RECNO()", 'N', 8, "7"},
      {"IIF(FLAG,'yes','no')", 'C', 3, "yes"},
      {"IIF(.NOT.FLAG,'yes','no')", 'C', 3, "no"},
      {"IIF(FLAG,1,2.5)", 'N', 8, "1"},
      {"IIF(FLAG,'T','F')", 'C', 1, "T"},
      {"EMPTY(NODATE)", 'L', 1, ".T."},
      {"EMPTY(NAME)", 'L', 1, ".F."},
      {"EMPTY(SPACE(3))", 'L', 1, ".T."},
      {"EMPTY(0)", 'L', 1, ".T."},
      {"EMPTY(WNAME)", 'L', 1, ".F."},
      {"EMPTY(NOSTAMP)", 'L', 1, ".T."},
      {"ASCEND(NAME)", 'C', 10, "ABC       "},
      {"ASCEND(QTY)", 'N', 8, "3"},
      {"DESCEND('AB')", 'C', 2, "\xBE\xBD"},
      {"DESCEND(QTY)", 'N', 8, "-3"},
      {"DESCEND(BIRTH)", 'N', 8, std::to_string(-date::julianFromYmd(2024, 1, 5))},
      {"DESCEND(.T.)", 'L', 1, ".F."},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(ExprFunctions, Text) {
  // Lengths come from constant arguments where there are any, and are an upper bound otherwise.
  // SUBSTR(CITY,7,5) reports 5 although only two blanks remain from position 7 in the 8-byte
  // field. Positions start at 1, and a start of 0 or one past the end yields no text. PADL and
  // PADR both keep the leftmost characters when the text is too long, so PADL('ABCDE',3) is "ABC".
  const Case cases[] = {
      {"UPPER('aBc1')", 'C', 4, "ABC1"},
      {"LOWER(NAME)", 'C', 10, "abc       "},
      {"SUBSTR(CITY,2,3)", 'C', 3, "aip"},
      {"SUBSTR(CITY,3)", 'C', 6, "ipei  "},
      {"SUBSTR(CITY,QTY)", 'C', 8, "ipei  "},  // start unknown: the whole width
      {"SUBSTR(CITY,QTY,2)", 'C', 2, "ip"},
      {"SUBSTR(CITY,2,QTY)", 'C', 7, "aip"},  // length unknown: what is left
      {"SUBSTR(CITY,0,2)", 'C', 2, ""},
      {"SUBSTR(CITY,9)", 'C', 0, ""},
      {"SUBSTR(CITY,7,5)", 'C', 5, "  "},
      {"LEFT(CITY,3)", 'C', 3, "Tai"},
      {"LEFT(CITY,20)", 'C', 8, "Taipei  "},
      {"LEFT(CITY,QTY)", 'C', 8, "Tai"},
      {"LEFT(CITY,-1)", 'C', 0, ""},
      {"RIGHT(CITY,4)", 'C', 4, "ei  "},
      {"RIGHT(TRIM(CITY),4)", 'C', 4, "ipei"},
      {"TRIM(NAME)", 'C', 10, "ABC"},
      {"RTRIM(NAME)+'|'", 'C', 11, "ABC|"},
      {"LTRIM('  x ')", 'C', 4, "x "},
      {"ALLTRIM('  x ')", 'C', 4, "x"},
      {"PADR('ABC',5)", 'C', 5, "ABC  "},
      {"PADR('ABCDEF',3)", 'C', 3, "ABC"},
      {"PADR('',8)", 'C', 8, "        "},
      {"PADL('7',3,'0')", 'C', 3, "007"},
      {"PADL('ABCDE',3)", 'C', 3, "ABC"},
      {"PADR(NAME,12,'*')", 'C', 12, "ABC       **"},
      {"SPACE(3)", 'C', 3, "   "},
      {"SPACE(0)", 'C', 0, ""},
      {"LEN(NAME)", 'N', 8, "10"},
      {"LEN(TRIM(NAME))", 'N', 8, "3"},
      {"AT('p',CITY)", 'N', 8, "4"},
      {"AT('z',CITY)", 'N', 8, "0"},
      {"CHR(65)", 'C', 1, "A"},
      {"ASC('a')", 'N', 8, "97"},
      {"STR(WNAME)", 'C', 8, "AB\xA4\xA4    "},
      {"UPPER(STR(WNAME))", 'C', 8, "AB\xA4\xA4    "},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(ExprFunctions, Numbers) {
  // STR without a width gives 10 characters and no decimals, hence 1234.5 prints as 1235. The
  // width is checked after rounding: 999.95 with one decimal becomes 1000.0, six characters for a
  // width of five, so asterisks fill the field. Likewise -99.5 rounds to -100 and no longer fits
  // in three. INT cuts toward zero while ROUND goes half away from it, and a negative number of
  // places rounds to the left of the point, so 1250 at -2 is 1300.
  const Case cases[] = {
      {"STR(AMOUNT)", 'C', 10, "      1235"},
      {"STR(AMOUNT,10,2)", 'C', 10, "   1234.50"},
      {"STR(2.5)", 'C', 10, "         3"},  // half away from zero
      {"STR(-2.5,4)", 'C', 4, "  -3"},
      {"STR(1.005,5,2)", 'C', 5, " 1.01"},  // as written, not as stored in binary
      {"STR(0.125,5,2)", 'C', 5, " 0.13"},
      {"STR(12345,3)", 'C', 3, "***"},       // too wide: asterisks
      {"STR(999.95,5,1)", 'C', 5, "*****"},  // rounds up past the width
      {"STR(-0.001,5,2)", 'C', 5, " 0.00"},  // never "-0.00"
      {"STR(QTY,5)", 'C', 5, "    3"},
      {"STR(NEG,6,2)", 'C', 6, " -2.50"},
      {"STR(9.995,6,2)", 'C', 6, " 10.00"},  // the carry makes a new digit
      {"STR(0.5,4,2)", 'C', 4, "0.50"},      // the whole part's zero stays
      {"STR(0.5,3,2)", 'C', 3, "***"},       // and is not dropped to fit
      {"STR(-99.5,3)", 'C', 3, "***"},
      {"STR(100000000000000000000,23)", 'C', 23, "  100000000000000000000"},
      {"VAL('  12.5xyz')", 'N', 8, "12.5"},
      {"VAL('-3')", 'N', 8, "-3"},
      {"VAL('abc')", 'N', 8, "0"},
      {"VAL('.5')", 'N', 8, "0.5"},
      {"VAL('')", 'N', 8, "0"},
      {"INT(-2.7)", 'N', 8, "-2"},
      {"INT(2.7)", 'N', 8, "2"},
      {"ROUND(2.345,2)", 'N', 8, "2.35"},
      {"ROUND(-2.5,0)", 'N', 8, "-3"},
      {"ROUND(-0.004,2)", 'N', 8, "0"},
      {"ROUND(1250,-2)", 'N', 8, "1300"},
      {"ABS(NEG)", 'N', 8, "2.5"},
      {"MAX(QTY,4)", 'N', 8, "4"},
      {"MIN(QTY,4)", 'N', 8, "3"},
      {"MIN(NAME,CITY)", 'C', 10, "ABC       "},
      {"MAX(BIRTH,NODATE)", 'D', 8, "20240105"},
  };
  checkCases(std::begin(cases), std::end(cases));
}

TEST(ExprFunctions, Dates) {
  // CTOD puts a two-digit year in the 1900s, so the text DTOC gives for BIRTH, 01/05/24, reads
  // back as 1924 and not 2024. Impossible dates and hour 24 give a blank instead of rolling over
  // to the next valid value. Year 0 is a real date-time and not a blank one. From January 5 to the
  // clock's March 15 is 26 + 29 + 15 = 70 days.
  const Case cases[] = {
      {"DTOS(BIRTH)", 'C', 8, "20240105"},
      {"DTOS(NODATE)", 'C', 8, "        "},
      {"DTOS(STAMP)", 'C', 8, "20240105"},
      {"STOD('20240229')", 'D', 8, "20240229"},
      {"STOD('2023022x')", 'D', 8, "        "},
      {"STOD('20230229')", 'D', 8, "        "},
      {"CTOD('01/05/24')", 'D', 8, "19240105"},
      {"CTOD('12/31/2024')", 'D', 8, "20241231"},
      {"CTOD('  /  /  ')", 'D', 8, "        "},
      {"CTOD('13/01/2024')", 'D', 8, "        "},
      {"DTOC(BIRTH)", 'C', 8, "01/05/24"},
      {"DTOC(NODATE)", 'C', 8, "  /  /  "},
      {"YEAR(BIRTH)", 'N', 8, "2024"},
      {"MONTH(BIRTH)", 'N', 8, "1"},
      {"DAY(STAMP)", 'N', 8, "5"},
      {"YEAR(NODATE)", 'N', 8, "0"},
      {"DOW(BIRTH)", 'N', 8, "6"},  // a Friday; Sunday is 1
      {"DATE()", 'D', 8, "20240315"},
      {"DATE()-BIRTH", 'N', 8, "70"},
      {"DATETIME()", 'T', 8, "20240315 09:30:00.000"},
      {"DATETIME(2024,1,5,13,45,7)", 'T', 8, "20240105 13:45:07.000"},
      {"DATETIME(2024,1,5)", 'T', 8, "20240105 00:00:00.000"},
      {"DATETIME(2023,2,29)", 'T', 8, "blank"},
      {"DATETIME(2024,1,5,24,0,0)", 'T', 8, "blank"},
      {"DATETIME(0,1,1)", 'T', 8, "00000101 00:00:00.000"},
  };
  checkCases(std::begin(cases), std::end(cases));
}
