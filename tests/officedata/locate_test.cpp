// Locate and Lookup, the expressions they build, and filters.
#include <gtest/gtest.h>

#include "TableTestSupport.h"

using namespace cb4test;
using Strings = std::vector<std::string>;

namespace {

// Checks Locate, Lookup and filters, along with the text of the expressions that Locate builds
// from field values. A locate can seek through a tag that fits the fields, or scan the table with
// such an expression, and the tests hold both ways to the same answers. They also check what has
// to survive a call: the active tag, the filter, and the position after a failed locate or a
// lookup. This table has a field of each type the expressions treat differently, and tests create
// it in their own folder before opening it.
const systables::TableSpec kKinds{"KINDS",
                                  {{"NAME", 'C', 10, 0},
                                   {"QTY", 'N', 5, 0},
                                   {"SMALL", 'N', 4, 0},
                                   {"FLAG", 'L', 1, 0},
                                   {"DAY", 'D', 8, 0},
                                   {"WIDE", 'W', 16, 0},
                                   {"INTV", 'I', 4, 0},
                                   {"STAMP", 'T', 8, 0}},
                                  {{"KINDS", "NAME", true, 0, 0}}};

struct Case {
  const char* fields;
  // Either a single value or a QVariantList with one value for each name in fields.
  QVariant values;
  ds::LocateOptions options;
  // The expected text in the bytes of the table, so 信 appears as AB 48.
  std::string expression;
};

}  // namespace

// The expressions are built and compared as text but never run, so the tables can stay empty.
TEST_F(TableTest, LocateExpressionsForEveryKindOfValue) {
  systables::CreateTable(folder.path(), kKinds);
  create("AUT_MAST");
  auto t = open("KINDS");
  auto aut = open("AUT_MAST");
  // The first flag ignores letter case, which wraps the field in UPPER and raises the value. The
  // second accepts a value that is only the beginning of the field, which compares LEFT of the
  // field.
  const ds::LocateOptions none, partial{false, true}, upper{true, false};
  const QDateTime stamp(QDate(2024, 1, 5), QTime(13, 45, 7));
  // NAME is ten wide, so a shorter value is padded to ten to make the blank tail count; one of ten
  // or more is cut to ten and needs no PADR. A value with both kinds of quotes is split into two
  // literals: a'b"c becomes "a'b" plus '"c'. A time matches a span of one second, from 13:45:07 up
  // to but not including 13:45:08. LEFT counts bytes, so the single character 法 gives a length of
  // 2.
  const std::vector<Case> cases = {
      {"NAME", QStringLiteral("ABC"), none, "NAME=PADR('ABC',10)"},
      {"NAME", QStringLiteral("ABC"), partial, "LEFT(NAME,3)='ABC'"},
      {"NAME", QStringLiteral("O'Neil"), none, "NAME=PADR(\"O'Neil\",10)"},
      {"NAME", QStringLiteral("a'b\"c"), none, "NAME=PADR(\"a'b\"+'\"c',10)"},
      {"NAME", QStringLiteral("x\"y'z"), none, "NAME=PADR('x\"y'+\"'z\",10)"},
      {"NAME", QString(), none, "NAME=PADR('',10)"},
      {"NAME", QStringLiteral("ABCDEFGHIJ"), none, "NAME='ABCDEFGHIJ'"},
      {"NAME", QStringLiteral("ABCDEFGHIJKL"), none, "NAME='ABCDEFGHIJ'"},
      {"NAME", QStringLiteral("abc"), upper, "UPPER(NAME)=PADR('ABC',10)"},
      {"NAME", QStringLiteral("信"), none, "NAME=PADR('\xAB\x48',10)"},
      {"QTY", 12, none, "QTY=12"},
      {"QTY", 1.5, none, "QTY=1.5"},
      {"QTY", QVariant(), none, "QTY=0"},
      {"SMALL", 7, none, "SMALL=7"},
      {"SMALL", QVariant(), none, "SMALL=0"},
      {"INTV", -3, none, "INTV=-3"},
      {"FLAG", true, none, "FLAG=.T."},
      {"FLAG", false, none, "FLAG=.F."},
      {"DAY", QDate(2024, 1, 5), none, "DTOS(DAY)=\"20240105\""},
      {"DAY", QVariant(), none, "DTOS(DAY)=\" \""},
      {"STAMP", stamp, none,
       "STAMP>=DATETIME(2024,1,5,13,45,7) .and. STAMP<DATETIME(2024,1,5,13,45,8)"},
      {"STAMP", QVariant(), none, "STAMP<DATETIME(0,1,1)"},
      {"WIDE", QStringLiteral("法"), partial, "LEFT(STR(WIDE),2)='\xAA\x6B'"},
      {"NAME;QTY", QVariantList{QStringLiteral("A"), 2}, none, "NAME=PADR('A',10) .AND. QTY=2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t->BuildLocateExpression(t->GetFieldList(QString::fromLatin1(c.fields)), c.values,
                                       c.options),
              c.expression)
        << c.fields << " " << c.values.toString().toStdString();
  }
  // AUT_DAY holds its day as text, so an empty value becomes eight blanks and not the empty-date
  // test that DAY gets. FLO fills AUT_NO and needs no padding.
  EXPECT_EQ(aut->BuildLocateExpression(aut->GetFieldList(QStringLiteral("AUT_NO;AUT_DAY")),
                                       QVariantList{QStringLiteral("FLO"), QString()}, none),
            "AUT_NO='FLO' .AND. AUT_DAY=PADR('',8)");
  // A wide field can be located by its beginning, as in the table above, but a whole-value search
  // on it is refused.
  EXPECT_EQ(errorOf([&] {
              t->BuildLocateExpression(t->GetFieldList(QStringLiteral("WIDE")), QStringLiteral("x"),
                                       none);
            }),
            "Locating field STR(WIDE) of type widestring is not supported");
}

namespace {

// Holds two members named abc, with abcd stored ahead of both, so that whole and partial matches
// give different rows. O'Neil brings a quote into the expression, and the deleted member gone must
// not be found.
class Locating : public TableTest {
 protected:
  Locating() {
    create("MEB_MAST", {{{{"FLO_NO", "000001"}, {"SEQ_NO", "01"}, {"MEB_NA", "abcd"}}},
                        {{{"FLO_NO", "000001"}, {"SEQ_NO", "02"}, {"MEB_NA", "abc"}}},
                        {{{"FLO_NO", "000002"}, {"SEQ_NO", "01"}, {"MEB_NA", "O'Neil"}}},
                        {{{"FLO_NO", "000002"}, {"SEQ_NO", "02"}, {"MEB_NA", "gone"}}, true},
                        {{{"FLO_NO", "000003"}, {"SEQ_NO", "01"}, {"MEB_NA", "abc"}}}});
  }
  static std::string member(data::TCB4Table& t) {
    return (t.FieldByName(QStringLiteral("FLO_NO")).AsString() + u'/' +
            t.FieldByName(QStringLiteral("SEQ_NO")).AsString())
        .toStdString();
  }
};

}  // namespace

TEST_F(Locating, ByTheActiveTagAndByAnotherTag) {
  auto t = open("MEB_MAST", QStringLiteral("MEB_MAST"));
  // The fields are those of the active tag, so this locate can be answered by a seek in it.
  ASSERT_TRUE(t->Locate(QStringLiteral("FLO_NO;SEQ_NO"),
                        QVariantList{QStringLiteral("000002"), QStringLiteral("01")}, {}));
  EXPECT_EQ(member(*t), "000002/01");
  // The tag MEB_MAST covers FLO_NO only; MEB_FMEB starts with both fields.
  ASSERT_TRUE(t->Locate(QStringLiteral("FLO_NO;MEB_NA"),
                        QVariantList{QStringLiteral("000003"), QStringLiteral("abc")}, {}));
  EXPECT_EQ(member(*t), "000003/01");
  // Another tag may serve the search, but the caller's tag stays active, and the next step follows
  // its order.
  EXPECT_EQ(t->IndexName(), QStringLiteral("MEB_MAST"));
  t->Next();
  EXPECT_TRUE(t->Eof());  // still walking in the order of MEB_MAST
  // This key belongs to the deleted row alone, so the locate fails.
  EXPECT_FALSE(t->Locate(QStringLiteral("FLO_NO;SEQ_NO"),
                         QVariantList{QStringLiteral("000002"), QStringLiteral("02")}, {}));
  EXPECT_EQ(member(*t), "000003/01");  // a failed locate leaves the table where it was
}

TEST_F(Locating, WholeValuesPartialKeysAndLetterCase) {
  auto t = open("MEB_MAST");  // no tag: the scan
  ASSERT_TRUE(t->Locate(QStringLiteral("MEB_NA"), QStringLiteral("abc"), {}));
  EXPECT_EQ(member(*t), "000001/02");  // not abcd
  // With partial matching abcd counts as well, and it is the first match in stored order.
  ASSERT_TRUE(t->Locate(QStringLiteral("MEB_NA"), QStringLiteral("abc"), {false, true}));
  EXPECT_EQ(member(*t), "000001/01");
  // Both sides are compared in upper case, so O'NEIL finds O'Neil.
  ASSERT_TRUE(t->Locate(QStringLiteral("MEB_NA"), QStringLiteral("O'NEIL"), {true, false}));
  EXPECT_EQ(member(*t), "000002/01");
  EXPECT_FALSE(t->Locate(QStringLiteral("MEB_NA"), QStringLiteral("gone"), {}));
  auto byName = open("MEB_MAST", QStringLiteral("MEB_FMEB"));
  // The first field of a tag is enough for a locate; the later field stays open.
  ASSERT_TRUE(byName->Locate(QStringLiteral("FLO_NO"), QStringLiteral("000003"), {}));
  EXPECT_EQ(member(*byName), "000003/01");
}

TEST_F(Locating, ScanRespectsTheFilterAndRestoresIt) {
  auto t = open("MEB_MAST");
  t->SetFilterText(QStringLiteral("SEQ_NO='02'"));
  t->SetFiltered(true);
  EXPECT_EQ(column(*t, QStringLiteral("MEB_NA")), (Strings{"abc"}));
  ASSERT_TRUE(t->Locate(QStringLiteral("MEB_NA"), QStringLiteral("abc"), {}));
  EXPECT_EQ(member(*t), "000001/02");
  // O'Neil exists but has SEQ_NO 01, so the filter hides it from the scan as well.
  EXPECT_FALSE(t->Locate(QStringLiteral("MEB_NA"), QStringLiteral("O'Neil"), {}));
  // The scan brings its own condition, and the filter has to be in force unchanged after a failed
  // search too.
  EXPECT_EQ(column(*t, QStringLiteral("MEB_NA")), (Strings{"abc"}));
  t->SetFiltered(false);
  EXPECT_EQ(column(*t, QStringLiteral("SEQ_NO")).size(), 4u);
  // A filter text is parsed when it is set, even while filtering is off, so a broken one fails
  // here and not at the next move. The rfind at position 0 tests that the message starts with the
  // prefix.
  EXPECT_EQ(
      errorOf([&] { t->SetFilterText(QStringLiteral("SEQ_NO=")); }).rfind("CodeBase Error: ", 0),
      0u);
}

TEST_F(Locating, LookupAnswersWithoutMoving) {
  auto t = open("MEB_MAST", QStringLiteral("MEB_MAST"));
  t->Last();
  // One result field gives a plain value, several give a list in the order they were named, and no
  // match gives a null value.
  EXPECT_EQ(t->Lookup(QStringLiteral("FLO_NO;SEQ_NO"),
                      QVariantList{QStringLiteral("000002"), QStringLiteral("01")},
                      QStringLiteral("MEB_NA")),
            QVariant(QStringLiteral("O'Neil")));
  EXPECT_EQ(
      t->Lookup(QStringLiteral("MEB_NA"), QStringLiteral("abcd"), QStringLiteral("FLO_NO;SEQ_NO")),
      QVariant(QVariantList{QStringLiteral("000001"), QStringLiteral("01")}));
  EXPECT_TRUE(
      t->Lookup(QStringLiteral("MEB_NA"), QStringLiteral("nobody"), QStringLiteral("FLO_NO"))
          .isNull());
  EXPECT_EQ(member(*t), "000003/01");
  // One step back reaches 000002/01, past the deleted 02. The lookups therefore left the real
  // position alone, not just the field values on show.
  t->Prior();
  EXPECT_EQ(member(*t), "000002/01");
}

TEST_F(Locating, ExpressionsThatCannotBeParsedAreErrors) {
  // One table goes through a tag and the other through the scan, because both ways parse an
  // expression and both have to report the failure.
  auto t = open("MEB_MAST", QStringLiteral("MEB_FMEB"));
  // A text with a zero byte cuts the expression short: an error, not "not found".
  const std::string indexPath = errorOf([&] {
    // The parser stops at the zero byte, so it sees a literal that opens before ab and is never
    // closed.
    t->Locate(QStringLiteral("FLO_NO;MEB_NA"),
              QVariantList{QStringLiteral("000001"), QStringLiteral("ab") + QChar(0) + u'c'}, {});
  });
  EXPECT_EQ(indexPath.rfind("CodeBase Error: ", 0), 0u) << indexPath;
  auto scan = open("MEB_MAST");
  const std::string scanPath =
      errorOf([&] { scan->Locate(QStringLiteral("MEB_NA"), QStringLiteral("a") + QChar(0), {}); });
  EXPECT_EQ(scanPath.rfind("CodeBase Error: ", 0), 0u) << scanPath;
  // The table goes on working.
  EXPECT_TRUE(t->Locate(QStringLiteral("FLO_NO;MEB_NA"),
                        QVariantList{QStringLiteral("000001"), QStringLiteral("abc")}, {}));
  EXPECT_TRUE(scan->Locate(QStringLiteral("MEB_NA"), QStringLiteral("abc"), {}));
}

TEST_F(TableTest, ALocateByTagFindsWhatTheExpressionFindsWithoutATag) {
  // A tag of bare character fields compares the fields' bytes; a table
  // without the tag goes through the expression: both find the same record.
  const std::vector<systables::Row> rows = {{{{"NAME", "ABC"}}},        {{{"NAME", "ABCDEFGHIJ"}}},
                                            {{{"NAME", "信信信信信"}}}, {{{"NAME", "信信信信X"}}},
                                            {{{"NAME", ""}}},           {{{"NAME", "12"}}},
                                            {{{"NAME", "abc"}}}};
  systables::CreateTable(folder.path(), kKinds);
  // The same fields and rows without a tag, so every locate in this table has to go through the
  // expression.
  systables::CreateTable(folder.path(), {"UNTAGGED", kKinds.fields, {}});
  for (const char* name : {"KINDS", "UNTAGGED"}) systables::AppendRows(folder.path(), name, rows);
  auto byTag = open("KINDS", QStringLiteral("KINDS"));
  auto scan = open("UNTAGGED");
  // "ABC " equals ABC once both are padded, while the leading blank of " ABC" counts. Twelve
  // letters are cut to ten and meet ABCDEFGHIJ. The number 12 is compared as text.
  const QVariant values[] = {QStringLiteral("ABC"),
                             QStringLiteral("ABC "),
                             QStringLiteral(" ABC"),
                             QStringLiteral("ABCDEFGHIJ"),
                             QStringLiteral("ABCDEFGHIJKL"),
                             QStringLiteral("信信信信信信"),  // cut after ten bytes
                             QStringLiteral("信信信信X信"),   // cut after nine: a prefix
                             QStringLiteral("信信信信"),
                             QString(),
                             12,
                             QStringLiteral("abc"),
                             QStringLiteral("zz")};
  for (const QVariant& v : values) {
    // The scan sets the expected answer. Record numbers can be compared because both tables
    // received the same rows in the same order.
    const bool found = scan->Locate(QStringLiteral("NAME"), v, {});
    EXPECT_EQ(byTag->Locate(QStringLiteral("NAME"), v, {}), found) << v.toString().toStdString();
    if (found) {
      EXPECT_EQ(byTag->RecNo(), scan->RecNo()) << v.toString().toStdString();
    }
  }
}

TEST_F(TableTest, NextSeqNoStyleLocateOnTheDescendingCounterTag) {
  create("AUT_MAST", {{{{"AUT_NO", "REG"}, {"AUT_DAY", "20240101"}, {"SEQ_NO", "4"}}},
                      {{{"AUT_NO", "FLO"}, {"SEQ_NO", "17"}}},
                      {{{"AUT_NO", "REG"}, {"AUT_DAY", "20240102"}, {"SEQ_NO", "1"}}}});
  auto t = open("AUT_MAST", QStringLiteral("AUT_MAST"));
  // The FLO counter has no day, and the empty value has to match its blank AUT_DAY for the row to
  // be found.
  ASSERT_TRUE(t->Locate(QStringLiteral("AUT_NO;AUT_DAY"),
                        QVariantList{QStringLiteral("FLO"), QString()}, {}));
  EXPECT_EQ(t->FieldByName(QStringLiteral("SEQ_NO")).AsInteger(), 17);
  // The tag puts the newer day 20240102 first, yet the day that was asked for has to win, so the
  // result is 4 and not 1.
  ASSERT_TRUE(t->Locate(QStringLiteral("AUT_NO;AUT_DAY"),
                        QVariantList{QStringLiteral("REG"), QStringLiteral("20240101")}, {}));
  EXPECT_EQ(t->FieldByName(QStringLiteral("SEQ_NO")).AsInteger(), 4);
  // There are REG rows, but none for this day; a locate does not settle for the nearest key.
  EXPECT_FALSE(t->Locate(QStringLiteral("AUT_NO;AUT_DAY"),
                         QVariantList{QStringLiteral("REG"), QStringLiteral("20240103")}, {}));
}

TEST_F(TableTest, ASeekThatLandsAfterTheKeyPassesOverHiddenRecords) {
  systables::CreateTable(folder.path(), kKinds);
  // AA sorts before the sought AB, while ABC and ABD both begin with it. ABC has a quantity of 0,
  // so the filter QTY>0 hides it.
  systables::AppendRows(folder.path(), "KINDS",
                        {{{{"NAME", "AA"}, {"QTY", "1"}}},
                         {{{"NAME", "ABC"}, {"QTY", "0"}}},
                         {{{"NAME", "ABD"}, {"QTY", "2"}}}});
  auto t = open("KINDS", QStringLiteral("KINDS"));
  t->SetFilterText(QStringLiteral("QTY>0"));
  t->SetFiltered(true);
  // "AB" is no key of its own: the seek stops on ABC, which the filter hides.
  ASSERT_TRUE(t->Locate(QStringLiteral("NAME"), QStringLiteral("AB"), {false, true}));
  // ABD still begins with AB, so it is a valid answer. Giving up at the hidden ABC would report no
  // match although a visible one follows.
  EXPECT_EQ(t->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("ABD"));
}
