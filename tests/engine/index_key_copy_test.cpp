// A tag's key worked out from a record image: keys copied straight from the
// record bytes (character fields joined) and keys built from an evaluated
// value must be the bytes the expression's value gives, over awkward
// records, and a filter must leave out what it evaluates false for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "xbase/Engine.h"
#include "xbase/Expression.h"
#include "xbase/IndexKey.h"
#include "xbase/IndexTag.h"
#include "xbase/RecordView.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace xb {
namespace {

std::vector<FieldSpec> keyFields() {
  return {{"CTY", 'C', 4, 0},  {"NAME", 'C', 6, 0}, {"NC", 'C', 4, 0, true}, {"WN", 'W', 4, 0},
          {"NOTE", 'M', 4, 0}, {"AMT", 'N', 10, 2}, {"BORN", 'D', 8, 0},     {"OK", 'L', 1, 0}};
}

// Expressions whose keys are copied (fields joined) beside look-alikes that
// must still be evaluated: '-' moves blanks, a function changes bytes, a
// nullable, wide or memo field is not its bytes.
std::vector<TagDescription> keyTags() {
  return {{"JOIN", "CTY+NAME", ".NOT. DELETED()", 0, 0},
          {"JOIN3", "NAME+CTY+NAME", "", 0, 0},
          {"ONE", "NAME", "", 0, 0},
          {"TRIMJOIN", "CTY-NAME", "", 0, 0},
          {"UPJOIN", "UPPER(CTY)+NAME", "", 0, 0},
          {"NULLJOIN", "CTY+NC", "", 0, 0},
          {"WIDE", "WN", "", 0, 0},
          {"MEMO", "CTY+SUBSTR(NOTE,1,5)", "", 0, 0},
          {"TRIMMED", "TRIM(NAME)+CTY", "", 0, 0},
          {"SUB", "SUBSTR(NAME,2,3)", "AMT > 0", 0, 0},
          {"IFF", "IIF(OK, CTY, NAME)", ".NOT. DELETED() .AND. OK", 0, 0},
          {"STRS", "STR(AMT,10,2)+DTOS(BORN)", "", 0, 0},
          {"STR0", "STR(AMT,6)", "", 0, 0},
          {"STRTIGHT", "STR(AMT,5,2)", "", 0, 0},
          {"AMT", "AMT", "", 0, 0},
          {"BORN", "BORN", "", 0, 0},
          {"OK", "OK", "", 0, 0}};
}

struct Row {
  const char* cty;
  const char* name;  // Big5 bytes where it matters
  const char* nc;    // nullptr: NULL
  double amt;
  std::int32_t born;
  bool ok;
  const char* note;
  bool deleted;
};

// Blank, full-width, Big5 (a two-byte character at the field's end), a lead
// byte of 0x80 and up, deleted, negative, rounding .5 cases, too wide for
// the tighter STR.
const Row kRows[] = {
    {"", "", nullptr, 0, 0, false, "", false},
    {"TPE1", "ABCDEF", "n1", 1234.5, 2460000, true, "memo text", false},
    {"\xA5\x78", "\xA4\xA4\xA4\xE5\xA6\x72", "", -2.5, 2451545, false, "", false},
    {"KHH", "  lead", "nc", 0.125, 2299161, true, "\xA4\xA4", true},
    {"tpe", "x", nullptr, -0.004, 0, true, "", false},
    {"A", "\xFF\xFE\x80 ", "z", 999.995, 2460001, false, "abc", true},
    {" B", "Zz", "q", -12345.67, 2415021, true, "", false},
};

// A record without its image: only the evaluator can give its key.
class NoImage : public RecordSource {
 public:
  explicit NoImage(const RecordSource& of) : of_(of) {}
  int fieldCount() const override { return of_.fieldCount(); }
  int fieldIndex(std::string_view name) const override { return of_.fieldIndex(name); }
  const FieldInfo& fieldInfo(int index) const override { return of_.fieldInfo(index); }
  Value fieldValue(int index) const override { return of_.fieldValue(index); }
  std::uint32_t recordNumber() const override { return of_.recordNumber(); }
  bool deleted() const override { return of_.deleted(); }
  CodePageId codePage() const override { return of_.codePage(); }

 private:
  const RecordSource& of_;
};

class IndexKeyCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table = Table::create(engine, scratch.file("KEYS.DBF"), keyFields());
    ASSERT_NE(table, nullptr);
    for (const Row& row : kRows) {
      ASSERT_EQ(table->appendStart(), 0);
      table->field(0).assign(row.cty);
      table->field(1).assign(row.name);
      if (row.nc)
        table->field(2).assign(row.nc);
      else
        table->field(2).assignNull();
      table->field(3).assignWide(u"\u4e2dA");
      table->field(4).assignMemo(row.note);
      table->field(5).assignNumber(row.amt);
      table->field(6).assignDate(row.born);
      table->field(7).assignLogical(row.ok);
      if (row.deleted) table->deleteRecord();
      ASSERT_EQ(table->append(), 0);
    }
    indexes = std::make_unique<TableIndexes>(*table);
    ASSERT_NE(indexes->create("", keyTags()), nullptr);
  }
  void TearDown() override {
    indexes.reset();
    if (table) table->close();
  }

  std::unique_ptr<Expression> parse(const std::string& source) {
    std::string error;
    int code = 0;
    auto e = Expression::parse(source, *table, table->codePage(), error, code);
    EXPECT_NE(e, nullptr) << source << ": " << error;
    return e;
  }

  TempDir scratch;
  Engine engine;
  Table* table = nullptr;
  std::unique_ptr<TableIndexes> indexes;
};

TEST_F(IndexKeyCopyTest, KeysAreTheBytesOfTheEvaluatedValue) {
  for (const TagDescription& d : keyTags()) {
    SCOPED_TRACE(d.expression);
    const IndexTag* tag = indexes->tag(d.name);
    ASSERT_NE(tag, nullptr);
    const auto key = parse(d.expression);
    const auto filter = d.filter.empty() ? nullptr : parse(d.filter);
    ASSERT_NE(key, nullptr);
    std::string image;
    for (std::uint32_t r = 1; r <= table->recordCount(); ++r) {
      SCOPED_TRACE("record " + std::to_string(r));
      ASSERT_EQ(table->readRecord(r, image), 0);
      const RecordView view(*table, image, r);
      const std::string expected =
          indexkey::fromValue(key->evaluate(view), tag->kind(), tag->keyLength());
      const bool in = !filter || filter->evaluate(view).truth;
      std::string fromImage = "stale";
      std::string evaluated = "stale";
      EXPECT_EQ(tag->keyOf(view, fromImage), in);
      EXPECT_EQ(tag->keyOf(NoImage(view), evaluated), in);
      if (!in) continue;
      EXPECT_EQ(fromImage, expected);
      EXPECT_EQ(evaluated, expected);
      tag->keyIgnoringFilter(view, fromImage);
      EXPECT_EQ(fromImage, expected);
    }
  }
}

// The same key buffer passed from a long key to a short one and back keeps
// no bytes of the other.
TEST_F(IndexKeyCopyTest, AReusedKeyBufferHoldsOnlyTheNewKey) {
  std::string image;
  ASSERT_EQ(table->readRecord(2, image), 0);
  const RecordView view(*table, image, 2);
  std::string key(300, 'x');
  indexes->tag("JOIN3")->keyIgnoringFilter(view, key);
  EXPECT_EQ(key, "ABCDEFTPE1ABCDEF");
  indexes->tag("ONE")->keyIgnoringFilter(view, key);
  EXPECT_EQ(key, "ABCDEF");
  indexes->tag("SUB")->keyIgnoringFilter(view, key);
  EXPECT_EQ(key, "BCD");
  indexes->tag("STRS")->keyIgnoringFilter(view, key);
  EXPECT_EQ(key, "   1234.5020230224");
}

}  // namespace
}  // namespace xb
