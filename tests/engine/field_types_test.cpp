// Every field type: value written -> exact bytes in the record -> value read
// back, and the same bytes after the record went through the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <variant>

#include "TableTestSupport.h"
#include "TempDir.h"
#include "xbase/Codes.h"
#include "xbase/Date.h"
#include "xbase/Table.h"

namespace {

using xb::Table;

// The order matters to other tests. NC must stay at index 15, where its descriptor is looked up in
// the file, and NC before NI decides which bit of the null flags belongs to which field. The
// trailing true makes a field nullable.
std::vector<xb::FieldSpec> allTypes() {
  return {
      {"NAME", 'C', 5},        {"CODE", 'C', 3}, {"N5", 'N', 5},   {"AMT", 'N', 6, 2},
      {"SMALL", 'N', 4, 2},    {"F", 'F', 8, 3}, {"DAY", 'D', 8},  {"OK", 'L', 1},
      {"I", 'I', 4},           {"B", 'B', 8, 2}, {"Y", 'Y', 8},    {"T", 'T', 8},
      {"W6", 'W', 6},          {"W4", 'W', 4},   {"NOTE", 'M', 4}, {"NC", 'C', 4, 0, true},
      {"NI", 'I', 4, 0, true},
  };
}

// Gives numbers a type of their own in the variant, so that apply() sends them to assignNumber and
// not through text.
struct Number {
  double v;
};
struct Wide {
  std::u16string v;
};
using Input = std::variant<std::string, Number, Wide>;

// Text that is too long is cut at a character boundary: "AB" plus a two-byte character does not
// fit CODE's 3 bytes, so "AB " remains. W4 holds two UTF-16 units, so a surrogate pair after "A"
// is dropped whole instead of being split.
struct Case {
  const char* field;
  Input input;
  // Overflow is decided after rounding. In AMT, 6 wide with 2 decimals, 999.994 becomes "999.99"
  // and fits, while 999.995 becomes 1000.00, needs 7 characters and is refused.
  int rc;
  // A refused value leaves the field blank: spaces in text kinds, zero bytes in binary ones. Y
  // stores the value times 10000 as a little-endian 64-bit integer, so 12.3456 is 123456, hex
  // 1E240, bytes 40 E2 01. T stores the day number and then the milliseconds, 4 bytes each.
  std::string bytes;  // the field's bytes afterwards
  // Numbers keep their padding here. In SMALL, 4 wide with 2 decimals, -0.5 loses its leading zero
  // to fit as "-.50", and -0.004 rounds to zero and loses its sign.
  std::string text;   // Field::text() afterwards (when rc == 0)
};

// Big5: 中 A4A4, 文 A4E5, 字 A672, 許 B35C and 功 A55C (trail byte "\"),
// FA40 a user-defined character.
const Case kCases[] = {
    {"NAME", std::string("\xA4\xA4\xA4\xE5\xA6\x72"), 0, "\xA4\xA4\xA4\xE5 ", "\xA4\xA4\xA4\xE5 "},
    {"CODE", std::string("\xB3\x5C\xA5\x5C"), 0, "\xB3\x5C ", "\xB3\x5C "},
    {"CODE", std::string("A\xB3\x5C"), 0, "A\xB3\x5C", "A\xB3\x5C"},
    {"CODE", std::string("AB\xB3\x5C"), 0, "AB ", "AB "},
    {"CODE", std::string("\xFA\x40\xFA\x40"), 0, "\xFA\x40 ", "\xFA\x40 "},
    {"N5", Number{12}, 0, "   12", "   12"},
    {"N5", Number{-3}, 0, "   -3", "   -3"},
    {"N5", Number{12.5}, 0, "   13", "   13"},
    {"N5", Number{123456}, xb::e4overflow, "     ", ""},
    {"N5", std::string(" 42 "), 0, "   42", "   42"},
    {"N5", std::string("1,5"), xb::e4parm, "     ", ""},
    {"AMT", Number{-1.5}, 0, " -1.50", " -1.50"},
    {"AMT", Number{2.675}, 0, "  2.68", "  2.68"},
    {"AMT", Number{999.994}, 0, "999.99", "999.99"},
    {"AMT", Number{999.995}, xb::e4overflow, "      ", ""},
    {"AMT", Number{1234.5}, xb::e4overflow, "      ", ""},
    {"SMALL", Number{0.5}, 0, "0.50", "0.50"},
    {"SMALL", Number{-0.5}, 0, "-.50", "-.50"},
    {"SMALL", Number{-0.004}, 0, "0.00", "0.00"},
    {"F", Number{3.14159}, 0, "   3.142", "   3.142"},
    {"DAY", std::string("20240229"), 0, "20240229", "20240229"},
    {"DAY", std::string("20241301"), xb::e4parm, "        ", ""},
    {"DAY", std::string(""), 0, "        ", "        "},
    {"OK", std::string("y"), 0, "T", "T"},
    {"OK", std::string("n"), 0, "F", "F"},
    {"OK", std::string("?"), 0, " ", " "},
    {"OK", std::string("x"), xb::e4parm, " ", ""},
    {"I", Number{-2}, 0, std::string("\xFE\xFF\xFF\xFF", 4), "-2"},
    {"I", Number{2147483647}, 0, std::string("\xFF\xFF\xFF\x7F", 4), "2147483647"},
    {"I", Number{2147483648.0}, xb::e4overflow, std::string(4, '\0'), ""},
    {"I", std::string("42"), 0, std::string("\x2A\0\0\0", 4), "42"},
    {"B", Number{1.5}, 0, std::string("\0\0\0\0\0\0\xF8\x3F", 8), "1.50"},
    {"Y", std::string("12.3456"), 0, std::string("\x40\xE2\x01\0\0\0\0\0", 8), "12.3456"},
    {"Y", Number{-0.0001}, 0, std::string(8, '\xFF'), "-0.0001"},
    {"Y", std::string("922337203685477.5807"), 0,
     std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8), "922337203685477.5807"},
    {"Y", std::string("922337203685477.5808"), xb::e4overflow, std::string(8, '\0'), ""},
    {"T", std::string("20240229123456"), 0, std::string("\xD2\x8A\x25\x00\x80\x29\xB3\x02", 8),
     "20240229123456"},
    {"T", std::string("20240229256000"), xb::e4parm, std::string(8, '\0'), ""},
    {"W6", Wide{u"A\U0001F600B"}, 0, std::string("A\0\x3D\xD8\x00\xDE", 6), ""},
    {"W4", Wide{u"A\U0001F600B"}, 0, std::string("A\0\0\0", 4), ""},
    {"W6", std::string("\xA4\xA4"), 0, std::string("\x2D\x4E\0\0\0\0", 6), "\xA4\xA4"},
    {"W6", std::string("\xFA\x40"), 0, std::string("\x00\xE0\0\0\0\0", 6), "\xFA\x40"},
};

// Hex keeps failure messages readable for bytes that do not print. The unsigned loop variable
// matters: a negative char would be widened and print as FFFFFF.. instead of two digits.
std::string show(const std::string& bytes) {
  std::string out;
  // Two digits, a blank and the terminator fill the buffer exactly.
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  return out;
}

class FieldTypes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a new table in its own directory. A failed assertion in SetUp keeps the test
    // body from running on a null table.
    table = Table::create(engine, dir.file("TYPES.DBF"), allTypes());
    ASSERT_NE(table, nullptr);
  }
  // The alternative held by the variant chooses the assign method. After the first two checks only
  // Wide can be left, so the last get cannot throw.
  int apply(xb::Field& f, const Input& in) {
    if (auto* s = std::get_if<std::string>(&in)) return f.assign(*s);
    if (auto* n = std::get_if<Number>(&in)) return f.assignNumber(n->v);
    return f.assignWide(std::get<Wide>(in).v);
  }

  TempDir dir;
  RecordingEngine engine;
  Table* table = nullptr;
};

TEST_F(FieldTypes, ValuesBecomeExactBytesAndReadBack) {
  for (const Case& c : kCases) {
    // The distance from the start of the array names the failing case, as many cases share a field
    // name.
    SCOPED_TRACE(std::string(c.field) + " <- case #" + std::to_string(&c - kCases));
    // A refused case leaves its record unappended, so appendStart must also be able to begin again
    // over a record that was started but not finished.
    ASSERT_EQ(table->appendStart(), 0);
    xb::Field& f = *table->field(c.field);
    // Cleared for each case, so that the count below covers this one assignment.
    engine.errors.clear();
    EXPECT_EQ(apply(f, c.input), c.rc);
    EXPECT_EQ(show(std::string(f.bytes())), show(c.bytes));
    if (c.rc != 0) {
      EXPECT_EQ(engine.errors.size(), 1u) << "a refused value is reported";
      continue;
    }
    // Cases without an expected text are checked by their bytes alone.
    if (!c.text.empty()) {
      EXPECT_EQ(show(f.text()), show(c.text));
    }
    // The record goes through the file and comes back the same.
    ASSERT_EQ(table->append(), 0);
    const std::uint32_t recno = table->recordNumber();
    // Moving to the first record and back makes the table leave the new record before it is
    // compared again. In the first case both are the same record.
    ASSERT_EQ(table->top(), 0);
    ASSERT_EQ(table->go(recno), 0);
    EXPECT_EQ(show(std::string(table->field(c.field)->bytes())), show(c.bytes));
  }
}

TEST_F(FieldTypes, TypedReadsAndValues) {
  ASSERT_EQ(table->appendStart(), 0);
  ASSERT_EQ(table->field("AMT")->assign("-12.34"), 0);
  ASSERT_EQ(table->field("DAY")->assignDate(xb::date::julianFromYmd(2024, 2, 29)), 0);
  // 3723000 milliseconds are 1 hour, 2 minutes and 3 seconds, read back below as 010203.
  ASSERT_EQ(table->field("T")->assignDateTime(xb::date::julianFromYmd(2000, 1, 1), 3723000), 0);
  ASSERT_EQ(table->field("OK")->assignLogical(true), 0);
  // Y has four decimals, so 1.23456 is rounded and reads back as 1.2346.
  ASSERT_EQ(table->field("Y")->assignNumber(1.23456), 0);
  ASSERT_EQ(table->field("W6")->assign("AB"), 0);
  ASSERT_EQ(table->append(), 0);

  EXPECT_DOUBLE_EQ(table->field("AMT")->number(), -12.34);
  EXPECT_EQ(table->field("DAY")->text(), "20240229");
  EXPECT_EQ(table->field("T")->text(), "20000101010203");
  EXPECT_EQ(table->field("Y")->text(), "1.2346");
  EXPECT_EQ(table->field("W6")->wide(), u"AB");

  // Field names are found whatever their case.
  const int amt = table->fieldIndex("amt");
  xb::Value v = table->fieldValue(amt);
  EXPECT_EQ(v.type, xb::Value::Type::Numeric);
  EXPECT_DOUBLE_EQ(v.number, -12.34);
  v = table->fieldValue(table->fieldIndex("DAY"));
  EXPECT_EQ(v.type, xb::Value::Type::Date);
  EXPECT_EQ(v.text, "20240229");
  EXPECT_EQ(v.julian, xb::date::julianFromYmd(2024, 2, 29));
  v = table->fieldValue(table->fieldIndex("T"));
  EXPECT_EQ(v.type, xb::Value::Type::DateTime);
  EXPECT_EQ(v.millis, 3723000);
  v = table->fieldValue(table->fieldIndex("OK"));
  EXPECT_TRUE(v.truth);
  v = table->fieldValue(table->fieldIndex("W6"));
  EXPECT_TRUE(v.wide);
  // The value carries the raw little-endian units over the full 6 bytes, including the zero unit
  // at the end, whereas wide() above gives just "AB".
  EXPECT_EQ(v.text, std::string("A\0B\0\0\0", 6));
  v = table->fieldValue(table->fieldIndex("NAME"));
  EXPECT_EQ(v.text, "     ") << "C values keep their full width";
}

TEST_F(FieldTypes, NullMarksLiveInTheHiddenField) {
  ASSERT_NE(table->nullFlags(), nullptr);
  EXPECT_EQ(table->fieldIndex("_NullFlags"), -1) << "the hidden field is not a field of callers";
  const xb::FieldInfo flags = *table->nullFlags();
  // One bit for each nullable field: NC and NI fit into a single byte.
  EXPECT_EQ(flags.width, 1);

  ASSERT_EQ(table->appendStart(), 0);
  xb::Field& nc = *table->field("NC");
  xb::Field& ni = *table->field("NI");
  EXPECT_FALSE(nc.isNull());
  ASSERT_EQ(ni.assignNull(), 0);
  EXPECT_TRUE(ni.isNull());
  EXPECT_TRUE(table->fieldValue(ni.index()).isNull);
  // Bits follow the order of the nullable fields, not their index in the table. NC has bit 0 and
  // NI bit 1, so NI alone gives 02 and both together give 03.
  EXPECT_EQ(byteAt(std::string(table->record()), static_cast<std::size_t>(flags.offset)), 0x02u);
  ASSERT_EQ(nc.assignNull(), 0);
  EXPECT_EQ(byteAt(std::string(table->record()), static_cast<std::size_t>(flags.offset)), 0x03u);
  ASSERT_EQ(table->append(), 0);
  ASSERT_EQ(table->top(), 0);
  EXPECT_TRUE(table->field("NC")->isNull());

  // The reference taken before append() and top() is used again, so field objects must stay valid
  // while the table moves between records.
  ASSERT_EQ(nc.assign("AB"), 0);  // a value clears the mark
  EXPECT_FALSE(nc.isNull());
  // Blank and null are different states: blanking a field removes its null mark.
  ASSERT_EQ(ni.blank(), 0);
  EXPECT_FALSE(ni.isNull());

  engine.errors.clear();
  // CODE was not declared nullable. Unlike a refused value, this reaches the caller only through
  // the return code.
  EXPECT_EQ(table->field("CODE")->assignNull(), xb::e4null);
  EXPECT_TRUE(engine.errors.empty()) << "a refused null is for the caller to handle";

  // The descriptor as other programs read it.
  const std::string bytes = fileBytes(table->path());
  // Descriptors are 32 bytes each and follow a 32-byte header. The hidden field comes after the 17
  // declared ones, at 32 + 32 * 17 = 576.
  const std::size_t d = 32 + 32 * allTypes().size();
  EXPECT_EQ(bytes.substr(d, 10), "_NullFlags");
  EXPECT_EQ(bytes[d + 11], '0');
  // Byte 18 of a descriptor holds its flags: 01 marks a system column, 02 a nullable one and 04
  // binary content, so the hidden field has 01 + 04.
  EXPECT_EQ(byteAt(bytes, d + 18), 0x05u);
  EXPECT_EQ(byteAt(bytes, 32 + 32 * 15 + 18), 0x02u) << "NC is marked nullable";
}

TEST_F(FieldTypes, AssignFieldConvertsBetweenKinds) {
  // The assignments share one record and build on each other: NAME receives AMT's text before N5
  // reads it, and CODE is filled from W6 before W4 reads it. Reordering them changes the expected
  // values.
  ASSERT_EQ(table->appendStart(), 0);
  ASSERT_EQ(table->field("AMT")->assign("7.25"), 0);
  ASSERT_EQ(table->field("T")->assign("20240229123456"), 0);
  ASSERT_EQ(table->field("W6")->assign("\xA4\xA4"), 0);
  ASSERT_EQ(table->field("NOTE")->assignMemo("long text"), 0);

  ASSERT_EQ(table->field("Y")->assignField(*table->field("AMT")), 0);
  EXPECT_EQ(table->field("Y")->text(), "7.2500");
  ASSERT_EQ(table->field("I")->assignField(*table->field("AMT")), 0);
  EXPECT_EQ(table->field("I")->text(), "7");
  // The number arrives without its left padding, so "7.25" starts at the first character and a
  // blank fills the fifth.
  ASSERT_EQ(table->field("NAME")->assignField(*table->field("AMT")), 0);
  EXPECT_EQ(table->field("NAME")->text(), "7.25 ");
  // The text "7.25 " is read as a number despite its trailing blank and rounded to N5's zero
  // decimals.
  ASSERT_EQ(table->field("N5")->assignField(*table->field("NAME")), 0);
  EXPECT_EQ(table->field("N5")->text(), "    7");
  ASSERT_EQ(table->field("DAY")->assignField(*table->field("T")), 0);
  EXPECT_EQ(table->field("DAY")->text(), "20240229");
  ASSERT_EQ(table->field("CODE")->assignField(*table->field("W6")), 0);
  EXPECT_EQ(table->field("CODE")->text(), "\xA4\xA4 ");
  // CODE's trailing blank is converted too, so both units of W4 are in use.
  ASSERT_EQ(table->field("W4")->assignField(*table->field("CODE")), 0);
  EXPECT_EQ(table->field("W4")->wide(), u"\u4E2D ");
  ASSERT_EQ(table->field("NAME")->assignField(*table->field("NOTE")), 0);
  EXPECT_EQ(table->field("NAME")->text(), "long ");
  // A null source blanks a field that cannot be null.
  ASSERT_EQ(table->field("NI")->assignNull(), 0);
  ASSERT_EQ(table->field("I")->assignField(*table->field("NI")), 0);
  EXPECT_EQ(table->field("I")->text(), "0");
  // DAY holds 20240229, day number 2460370. With two decimals that takes 10 characters, and AMT
  // has 6.
  EXPECT_EQ(table->field("AMT")->assignField(*table->field("DAY")), xb::e4overflow)
      << "a julian day does not fit N6.2";
}

// Every day of years 1 to 9999 is written as its eight digits and read back
// as the same day; no day writes blanks.
TEST(DayTexts, EveryDayWritesItsDigitsAndReadsBack) {
  // Day number 0 stands for an empty date and gives eight blanks.
  EXPECT_EQ(xb::date::textFromJulian(0), "        ");
  const std::int32_t first = xb::date::julianFromYmd(1, 1, 1);
  const std::int32_t last = xb::date::julianFromYmd(9999, 12, 31);
  int wrong = 0;
  // The range has over three and a half million days, so the loop stops after five wrong ones
  // instead of flooding the output.
  for (std::int32_t j = first; j <= last && wrong < 5; ++j) {
    int y = 0, m = 0, d = 0;
    xb::date::ymdFromJulian(j, y, m, d);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", y, m, d);
    const std::string text = xb::date::textFromJulian(j);
    // Both directions are checked: the text must match the digits built from year, month and day,
    // and reading it must give the same day number.
    if (text != digits || xb::date::julianFromText(text) != j) {
      ++wrong;
      ADD_FAILURE() << "day " << j << ": " << text << " for " << digits;
    }
  }
}

}  // namespace
