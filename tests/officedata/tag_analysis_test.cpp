// Tag expressions read as key fields, and the index definitions of a table.
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "data/TagExpressionAnalysis.h"

using namespace cb4test;
using data::AnalyseTagExpression;

namespace {

// The fields that expressions are read against: name, type letter, length and decimals. The
// lengths matter, because STR() with a width and decimals counts as a plain field only if they
// agree with the field's own.
const std::vector<data::TagField> kFields = {
    {"FLO_NO", 'C', 6, 0}, {"SEQ_NO", 'C', 2, 0}, {"FLO_NA5", 'C', 8, 0}, {"BIR_DAY", 'D', 8, 0},
    {"QTY", 'N', 5, 0},    {"PRICE", 'N', 6, 2},  {"FLAG", 'L', 1, 0},    {"FLO_NA", 'W', 8, 0},
    {"ROAD", 'C', 20, 0},  {"COUNT", 'I', 4, 0}};

// An expression with the analysis expected for it. The three field lists are separated by
// semicolons. Where expressionIndex is true, fields holds the expression unchanged, because it
// could not be read as a list of fields.
struct Case {
  const char* expression;
  bool recognize;
  const char* fields;
  const char* desc;
  const char* caseIns;
  bool expressionIndex;
  bool caseInsensitive;
};

}  // namespace

// Reading is all or nothing: one part that is no plain field, such as LEFT(ROAD,4), leaves the
// whole expression as it is, even if FLO_NO beside it is readable. STR(PRICE,6) fails in the same
// way, as it drops the two decimals of PRICE, while STR(PRICE,6,2) keeps the full value. Without
// the recognize option only a bare field name is accepted.
TEST(TagAnalysis, KeyExpressionsReadAsFields) {
  const std::vector<Case> cases = {
      {"FLO_NO+SEQ_NO", true, "FLO_NO;SEQ_NO", "", "", false, false},
      {"FLO_NO + SEQ_NO", true, "FLO_NO;SEQ_NO", "", "", false, false},
      {"flo_no+seq_no", true, "FLO_NO;SEQ_NO", "", "", false, false},
      {"UPPER(FLO_NA5)", true, "FLO_NA5", "", "FLO_NA5", false, true},
      {"DTOS(BIR_DAY)+FLO_NO", true, "BIR_DAY;FLO_NO", "", "", false, false},
      {"STR(QTY,5,0)+FLO_NO", true, "QTY;FLO_NO", "", "", false, false},
      {"STR(QTY,5)", true, "QTY", "", "", false, false},
      {"STR(PRICE,6,2)", true, "PRICE", "", "", false, false},
      {"STR(PRICE,6)", true, "STR(PRICE,6)", "", "", true, false},
      {"IIF(FLAG,'T','F')", true, "FLAG", "", "", false, false},
      {"DESCEND(ROAD)+ASCEND(SEQ_NO)", true, "ROAD;SEQ_NO", "ROAD", "", false, false},
      {"UPPER(STR(FLO_NA))", true, "FLO_NA", "", "FLO_NA", false, true},
      {"STR(FLO_NA)", true, "FLO_NA", "", "", false, false},
      {"LEFT(ROAD,4)", true, "LEFT(ROAD,4)", "", "", true, false},
      {"FLO_NO+LEFT(ROAD,4)", true, "FLO_NO+LEFT(ROAD,4)", "", "", true, false},
      // A bare name of any kind in whole mode; without the option nothing else.
      {"QTY", true, "QTY", "", "", false, false},
      {"COUNT", true, "COUNT", "", "", false, false},
      {"FLO_NO", false, "FLO_NO", "", "", false, false},
      {"FLO_NO+SEQ_NO", false, "FLO_NO+SEQ_NO", "", "", true, false},
      {"UPPER(FLO_NA5)", false, "UPPER(FLO_NA5)", "", "", true, false},
  };
  for (const Case& c : cases) {
    const data::TagAnalysis a = AnalyseTagExpression(c.expression, kFields, c.recognize);
    EXPECT_EQ(a.fields.toStdString(), c.fields) << c.expression;
    EXPECT_EQ(a.descFields.toStdString(), c.desc) << c.expression;
    EXPECT_EQ(a.caseInsFields.toStdString(), c.caseIns) << c.expression;
    EXPECT_EQ(a.options.expression, c.expressionIndex) << c.expression;
    EXPECT_EQ(a.options.caseInsensitive, c.caseInsensitive) << c.expression;
  }
}

// A descending tag turns the direction of every part around. A field wrapped in DESCEND then sorts
// ascending, so the descending ones are those not wrapped: DESCEND(ROAD)+SEQ_NO gives SEQ_NO. For
// an ascending tag the wrapped fields themselves are the answer.
TEST(TagAnalysis, DescendingTagsNameTheFieldsThatAreNotWrapped) {
  auto desc = [](const char* e) {
    return data::DescendingFieldsOf(AnalyseTagExpression(e, kFields, true), true).toStdString();
  };
  EXPECT_EQ(desc("FLO_NO+SEQ_NO"), "FLO_NO;SEQ_NO");
  EXPECT_EQ(desc("DESCEND(ROAD)"), "");  // sorts ROAD ascending
  EXPECT_EQ(desc("DESCEND(ROAD)+SEQ_NO"), "SEQ_NO");
  EXPECT_EQ(data::DescendingFieldsOf(AnalyseTagExpression("DESCEND(ROAD)", kFields, true), false)
                .toStdString(),
            "ROAD");
}

TEST_F(TableTest, IndexDefinitionsComeFromTheTags) {
  create("AUT_MAST");
  create("ROD_MAST");
  auto aut = open("AUT_MAST");
  aut->UpdateIndexDefs();
  // Asserted and not just expected, since the definition is indexed right below.
  ASSERT_EQ(aut->IndexDefs().Count(), 1);
  const ds::IndexDef& a = aut->IndexDefs()[0];
  EXPECT_EQ(a.name, QStringLiteral("AUT_MAST"));
  EXPECT_EQ(a.fields, QStringLiteral("AUT_NO;AUT_DAY"));
  // The direction comes from the tag and not from its expression, so all fields of the key are
  // listed as descending.
  EXPECT_TRUE(a.options.descending);
  EXPECT_EQ(a.descFields, QStringLiteral("AUT_NO;AUT_DAY"));
  EXPECT_EQ(a.source, QStringLiteral("AUT_MAST.CDX"));

  auto rod = table("ROD_MAST");  // read while closed
  QStringList names;
  // The names come in the order of the tags in the index file, with the tag named after the table
  // first. IndexDefs() below uses the same order, so entry 1 is ROD_CROD.
  rod->GetIndexNames(names);
  EXPECT_EQ(names, (QStringList{"ROD_MAST", "ROD_CROD", "ROD_SECR", "ROD_ZIPR", "ROD_MAS1",
                                "ROD_MODT", "ROD_HARI"}));
  EXPECT_TRUE(rod->IndexDefs()[1].options.unique);
  EXPECT_FALSE(rod->IndexDefs()[0].options.unique);
  // Reading names and definitions of a closed table opens it only for the moment.
  EXPECT_EQ(rod->Handle(), nullptr);
}
