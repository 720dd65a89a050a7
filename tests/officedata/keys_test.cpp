// Tags, key seeks and key ranges.
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "compat/d4all.h"

using namespace cb4test;
using Strings = std::vector<std::string>;

namespace {

// Checks how a table picks an index tag, seeks keys in it and narrows itself to a range of keys.
// The fixture stores household 000001 with 02 ahead of 01, so physical order and tag order differ,
// and it marks 000003/01 as deleted, so walks and seeks have to pass over it. A test opens the
// table with a tag, moves or limits it, and compares the rows it then sees as short strings. Cases
// that need other kinds of keys create and fill a small table of their own before they open it.
class Keys : public TableTest {
 protected:
  Keys() {
    create("MEB_MAST", {{{{"FLO_NO", "000001"}, {"SEQ_NO", "02"}, {"MEB_NA", "b"}}},
                        {{{"FLO_NO", "000001"}, {"SEQ_NO", "01"}, {"MEB_NA", "a"}}},
                        {{{"FLO_NO", "000002"}, {"SEQ_NO", "01"}, {"MEB_NA", "c"}}},
                        {{{"FLO_NO", "000003"}, {"SEQ_NO", "01"}, {"MEB_NA", "x"}}, true},
                        {{{"FLO_NO", "000004"}, {"SEQ_NO", "01"}, {"MEB_NA", "d"}}}});
  }
  // Names the current row by both key fields, for example "000001/02", so that one string shows
  // where a seek has landed.
  static std::string member(data::TCB4Table& t) {
    return (t.FieldByName(QStringLiteral("FLO_NO")).AsString() + u'/' +
            t.FieldByName(QStringLiteral("SEQ_NO")).AsString())
        .toStdString();
  }
  // Walks from First to Eof in the active order and inside any range or filter. The walk leaves
  // the table at its end, so a test that checks a position afterwards has to move the table first.
  static Strings members(data::TCB4Table& t) {
    Strings out;
    for (t.First(); !t.Eof(); t.Next()) out.push_back(member(t));
    return out;
  }
};

}  // namespace

TEST_F(Keys, TagsChosenByNameOrByFields) {
  auto t = open("MEB_MAST", QStringLiteral("MEB_MAST"));
  EXPECT_EQ(members(*t), (Strings{"000001/01", "000001/02", "000002/01", "000004/01"}));
  EXPECT_EQ(t->IndexFieldCount(), 2);
  EXPECT_EQ(t->IndexFields(1).FieldName(), QStringLiteral("SEQ_NO"));
  EXPECT_EQ(errorOf([&] { t->IndexFields(2); }), "Field index out of range");
  // Choosing a tag by its fields and choosing it by name exclude each other: after this call
  // IndexName is empty, though a tag is active.
  t->SetIndexFieldNames(QStringLiteral("FLO_NO;MEB_NA"));
  EXPECT_EQ(t->IndexName(), QString());
  EXPECT_EQ(t->IndexFieldNames(), QStringLiteral("FLO_NO;MEB_NA"));
  // Inside household 000001 the names a and b run the same way as 01 and 02, so this tag gives the
  // same list as MEB_MAST.
  EXPECT_EQ(members(*t), (Strings{"000001/01", "000001/02", "000002/01", "000004/01"}));
  t->SetIndexName(QStringLiteral("MEB_ANCF"));
  EXPECT_EQ(t->IndexFields(0).FieldName(), QStringLiteral("AN_C"));
  // An unknown tag name and a field list that no tag covers are both refused, each with its own
  // message.
  EXPECT_EQ(errorOf([&] { t->SetIndexName(QStringLiteral("NOPE")); }),
            "Index does not exist. Index: NOPE");
  EXPECT_EQ(errorOf([&] { t->SetIndexFieldNames(QStringLiteral("MEB_NA")); }),
            "No index for fields 'MEB_NA'");
  t->SetIndexName(QString());  // physical order
  EXPECT_EQ(t->IndexFieldCount(), 0);
  // Stored order puts 02 ahead of 01, which shows that no tag is at work. The deleted row stays
  // hidden without a tag too.
  EXPECT_EQ(members(*t), (Strings{"000001/02", "000001/01", "000002/01", "000004/01"}));
}

TEST_F(Keys, TagNamedAtOpenInAnyCaseAndDefinitionsAfter) {
  auto t = open("MEB_MAST", QStringLiteral("meb_ancf"));
  EXPECT_EQ(t->IndexFields(0).FieldName(), QStringLiteral("AN_C"));
  t->SetIndexName(QStringLiteral("meb_mast"));
  EXPECT_EQ(members(*t), (Strings{"000001/01", "000001/02", "000002/01", "000004/01"}));
  // The definitions are all there when asked for, though the open chose
  // its tag by name alone.
  auto u = open("MEB_MAST", QStringLiteral("MEB_MAST"));
  // IndexDefs and GetIndexNames have to list the same tags in the same order, since the two lists
  // are compared item by item.
  QStringList names;
  for (int i = 0; i < u->IndexDefs().Count(); ++i) names << u->IndexDefs()[i].name;
  QStringList all;
  u->GetIndexNames(all);
  EXPECT_EQ(names, all);
  EXPECT_TRUE(names.contains(QStringLiteral("MEB_ANCF")));
  const ds::IndexDef* def = u->IndexDefs().Find(QStringLiteral("MEB_MAST"));
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->fields, QStringLiteral("FLO_NO;SEQ_NO"));
  // A tag of the table's own index file gives the bare file name as its source; a tag from an
  // added index file gives the path it was added with.
  EXPECT_EQ(def->source, QStringLiteral("MEB_MAST.CDX"));
  // table() hands out a table that is still closed, so the wrong tag name comes to light in Open,
  // and the failed open leaves the table inactive.
  auto v = table("MEB_MAST", QStringLiteral("NOPE"));
  EXPECT_EQ(errorOf([&] { v->Open(); }), "Index does not exist. Index: NOPE");
  EXPECT_FALSE(v->Active());
}

TEST_F(Keys, FindNearestWithAPartialKey) {
  auto t = open("MEB_MAST", QStringLiteral("MEB_MAST"));
  // One value for a two-field tag leaves SEQ_NO open, so the seek stops at the first row of the
  // household, 01, although 02 was stored first.
  t->FindNearest({QStringLiteral("000001")});
  EXPECT_EQ(member(*t), "000001/01");
  t->FindNearest({QStringLiteral("000003")});  // no members left: the next household
  EXPECT_EQ(member(*t), "000004/01");
  t->FindNearest({QStringLiteral("000001"), QStringLiteral("02")});
  EXPECT_EQ(member(*t), "000001/02");
  // FindKey wants an exact match on the values given, where FindNearest accepts the next key after
  // them.
  EXPECT_TRUE(t->FindKey({QStringLiteral("000002"), QStringLiteral("01")}));
  EXPECT_EQ(member(*t), "000002/01");
  EXPECT_FALSE(t->FindKey({QStringLiteral("000003")}));  // only a deleted member
  EXPECT_EQ(member(*t), "000002/01");                    // not found: the row stays
}

// A value is padded with blanks to the width of its field before the comparison. "ABC" therefore
// equals the stored ABC and not ABCD, and "AB" equals neither. Leaving out later key fields makes
// a partial key; shortening the text of a field does not.
TEST_F(TableTest, FindKeyComparesTheWholeBlankPaddedKey) {
  create("FLO_MAST", {{{{"FLO_NO", "000001"}, {"FLO_NA5", "ABCD"}}},
                      {{{"FLO_NO", "000002"}, {"FLO_NA5", "ABC"}}}});
  auto t = open("FLO_MAST", QStringLiteral("FLO_NAME"));
  EXPECT_TRUE(t->FindKey({QStringLiteral("ABC")}));
  EXPECT_EQ(t->FieldByName(QStringLiteral("FLO_NO")).AsString(), QStringLiteral("000002"));
  EXPECT_FALSE(t->FindKey({QStringLiteral("AB")}));
  // AB followed by blanks sorts before ABC, and ABC before ABCD, so the nearest key at or after
  // "AB" is ABC.
  t->FindNearest({QStringLiteral("AB")});
  EXPECT_EQ(t->FieldByName(QStringLiteral("FLO_NA5")).AsString(), QStringLiteral("ABC"));
}

TEST_F(Keys, SetKeyStateWritesOnlyKeyFields) {
  auto t = open("MEB_MAST", QStringLiteral("MEB_MAST"));
  // SetKey turns field writes towards a key buffer instead of the current record. That is why
  // MEB_NA, which is no part of the active tag, is refused here.
  t->SetKey();
  EXPECT_EQ(t->State(), ds::DataSetState::SetKey);
  EXPECT_EQ(
      errorOf([&] { t->FieldByName(QStringLiteral("MEB_NA")).SetAsString(QStringLiteral("a")); }),
      "Field 'MEB_NA' is not indexed and cannot be modified");
  // A key set by hand is the whole key: every key field counts.
  t->FieldByName(QStringLiteral("FLO_NO")).SetAsString(QStringLiteral("000004"));
  t->FieldByName(QStringLiteral("SEQ_NO")).SetAsString(QStringLiteral("01"));
  // In this state Post ends the key edit and keeps the key for GotoKey; it moves the table back to
  // Browse.
  t->Post();
  EXPECT_EQ(t->State(), ds::DataSetState::Browse);
  EXPECT_TRUE(t->GotoKey());
  EXPECT_EQ(member(*t), "000004/01");
  // A cancelled key edit gives the previous key back.
  t->SetKeyBuffer(data::kiLookup, false);
  t->FieldByName(QStringLiteral("FLO_NO")).SetAsString(QStringLiteral("000001"));
  t->Cancel();
  // First puts the table on 000001/01, so arriving at 000004/01 proves that the seek used the
  // restored key. Had the cancelled edit been kept, 000001 with 01 would have left the table on
  // the first row.
  t->First();
  t->GotoNearest();
  EXPECT_EQ(member(*t), "000004/01");
}

TEST_F(Keys, ExpressionTagsAndNoTagRefuseKeyValues) {
  // With toUseProductionIndex the same tag counts as an expression tag: it has no field list, so
  // an array of field values cannot be turned into a key, and a search for a tag by fields finds
  // none.
  auto t = open("MEB_MAST", QStringLiteral("MEB_MAST"), data::toUseProductionIndex);
  EXPECT_EQ(errorOf([&] { t->FindKey({QStringLiteral("000001")}); }),
            "Cannot use array of Field values with Expression Indices");
  EXPECT_EQ(errorOf([&] { t->SetIndexFieldNames(QStringLiteral("FLO_NO")); }),
            "No index for fields 'FLO_NO'");
  // Without any tag the seek fails for another reason, and the message has to say so.
  t->SetIndexName(QString());
  EXPECT_EQ(errorOf([&] { t->FindKey({QStringLiteral("000001")}); }), "No index currently active");
}

TEST_F(Keys, RangesShowOneHouseholdAndCancelShowsAll) {
  auto t = open("MEB_MAST", QStringLiteral("MEB_MAST"));
  // One value at both ends covers every SEQ_NO of that household, because the missing second field
  // is left open at the start and at the end.
  t->SetRange({QStringLiteral("000001")}, {QStringLiteral("000001")});
  EXPECT_EQ(members(*t), (Strings{"000001/01", "000001/02"}));
  // Last stops at the end of the range, not at the end of the table, which would be 000004/01.
  t->Last();
  EXPECT_EQ(member(*t), "000001/02");
  t->SetRange({QStringLiteral("000002")}, {QStringLiteral("000004")});
  EXPECT_EQ(members(*t), (Strings{"000002/01", "000004/01"}));
  // The one row with this key is deleted, so the range holds nothing and the table reports itself
  // empty.
  t->SetRange({QStringLiteral("000003")}, {QStringLiteral("000003")});
  EXPECT_TRUE(t->IsEmpty());
  t->CancelRange();
  EXPECT_EQ(members(*t).size(), 4u);
  // A tag change drops the range too.
  t->SetRange({QStringLiteral("000001")}, {QStringLiteral("000001")});
  t->SetIndexName(QStringLiteral("MEB_FMEB"));
  EXPECT_FALSE(t->RangeActive());
}

TEST_F(Keys, ARangeWithOneBoundIsOpenOnTheOtherSide) {
  auto t = open("MEB_MAST", QStringLiteral("MEB_MAST"));
  // Field writes after SetRangeStart go into the start key, and those after SetRangeEnd into the
  // end key. Nothing is limited until ApplyRange, which also ends the key edit without a Post.
  t->SetRangeStart();
  t->FieldByName(QStringLiteral("FLO_NO")).SetAsString(QStringLiteral("000002"));
  t->ApplyRange();
  EXPECT_EQ(members(*t), (Strings{"000002/01", "000004/01"}));
  t->Last();
  EXPECT_EQ(member(*t), "000004/01");
  t->CancelRange();
  t->SetRangeStart();  // left empty: no start bound
  t->SetRangeEnd();
  t->FieldByName(QStringLiteral("FLO_NO")).SetAsString(QStringLiteral("000001"));
  // 99 lies above both stored numbers, so the end bound takes in 01 and 02 of household 000001 and
  // stops before 000002.
  t->FieldByName(QStringLiteral("SEQ_NO")).SetAsString(QStringLiteral("99"));
  t->ApplyRange();
  EXPECT_EQ(members(*t), (Strings{"000001/01", "000001/02"}));
  t->Last();
  EXPECT_EQ(member(*t), "000001/02");
}

TEST_F(TableTest, RangeOnADescendingTagFollowsTheTagOrder) {
  create("AUT_MAST", {{{{"AUT_NO", "FLO"}, {"SEQ_NO", "7"}}},
                      {{{"AUT_NO", "REG"}, {"AUT_DAY", "20240101"}, {"SEQ_NO", "1"}}},
                      {{{"AUT_NO", "REG"}, {"AUT_DAY", "20240103"}, {"SEQ_NO", "3"}}},
                      {{{"AUT_NO", "REG"}, {"AUT_DAY", "20240102"}, {"SEQ_NO", "2"}}},
                      {{{"AUT_NO", "SEQ"}, {"SEQ_NO", "9"}}}});
  // The keys of this tag fall: SEQ comes first, then REG from the newest day to the oldest, then
  // FLO. That gives 9, 3, 2, 1, 7.
  auto t = open("AUT_MAST", QStringLiteral("AUT_MAST"));
  EXPECT_EQ(column(*t, QStringLiteral("SEQ_NO")), (Strings{"9", "3", "2", "1", "7"}));
  t->SetRange({QStringLiteral("REG")}, {QStringLiteral("REG")});
  EXPECT_EQ(column(*t, QStringLiteral("SEQ_NO")), (Strings{"3", "2", "1"}));
  // Start and end are first and last in the tag's (falling) order.
  t->SetRange({QStringLiteral("REG"), QStringLiteral("20240102")},
              {QStringLiteral("REG"), QStringLiteral("20240101")});
  // The start 20240102 is the later day, since it comes first in this order. The row of 20240103
  // lies ahead of it and stays out.
  EXPECT_EQ(column(*t, QStringLiteral("SEQ_NO")), (Strings{"2", "1"}));
  t->Last();
  EXPECT_EQ(t->FieldByName(QStringLiteral("SEQ_NO")).AsInteger(), 1);
}

TEST_F(TableTest, RangeOnAnUpperCaseTagTakesTextInEveryCase) {
  // The key is not the record's bytes here: a range must compare the key.
  systables::CreateTable(
      folder.path(),
      {"NAMES", {{"NAME", 'C', 4, 0}, {"ID", 'C', 2, 0}}, {{"NAMEU", "UPPER(NAME)", true, 0, 0}}});
  systables::AppendRows(folder.path(), "NAMES",
                        {{{{"NAME", "ab"}, {"ID", "1"}}},
                         {{{"NAME", "AC"}, {"ID", "2"}}},
                         {{{"NAME", "Ab"}, {"ID", "3"}}},
                         {{{"NAME", "aa"}, {"ID", "4"}}}});
  auto t = open("NAMES", QStringLiteral("NAMEU"));
  // The bound is given in the form the key has. "ab" and "Ab" both have the key AB and are taken
  // in; "aa" lies before it and "AC" after it.
  t->SetRange({QStringLiteral("AB")}, {QStringLiteral("AB")});
  EXPECT_EQ(column(*t, QStringLiteral("ID")), (Strings{"1", "3"}));
}

TEST_F(TableTest, RangeValuesGoIntoTheKeyAsTheFieldsTakeThem) {
  systables::CreateTable(folder.path(),
                         {"NAMES",
                          {{"NAME", 'C', 5, 0}, {"NO", 'C', 2, 0}, {"ID", 'C', 1, 0}},
                          {{"NAMENO", "NAME+NO", false, 0, 0}}});
  systables::AppendRows(folder.path(), "NAMES",
                        {{{{"NAME", "王小"}, {"NO", "01"}, {"ID", "1"}}},
                         {{{"NAME", "王小"}, {"NO", "02"}, {"ID", "2"}}},
                         {{{"NAME", "王小A"}, {"NO", "01"}, {"ID", "3"}}},
                         {{{"NAME", "12"}, {"NO", "01"}, {"ID", "4"}}},
                         {{{"NAME", ""}, {"NO", "01"}, {"ID", "5"}}}});
  auto t = open("NAMES", QStringLiteral("NAMENO"));
  // Each of these characters takes two bytes in the field. In the five bytes of NAME, 王小 takes
  // four and a blank, and 王小A fills all five. 王小明 would need six, so it is cut to four bytes and
  // meets the same rows as 王小.
  const QString name = QStringLiteral("王小"), longer = QStringLiteral("王小A");
  const struct {
    QVariantList start, end;
    Strings ids;
  } cases[] = {
      {{name}, {name}, {"1", "2"}},  // the first field of two
      {{name, QStringLiteral("02")}, {longer, QStringLiteral("01")}, {"2", "3"}},
      // Longer than the field: cut at a whole character, as the field stores it.
      {{QStringLiteral("王小明")}, {QStringLiteral("王小明")}, {"1", "2"}},
      {{12}, {12}, {"4"}},  // a number as the field's text
      {{QString()}, {QString()}, {"5"}},
  };
  for (const auto& c : cases) {
    // Every turn sets a new range over the old one without a CancelRange between. The empty text
    // of the last case is a real bound: it becomes a blank key and finds row 5, whereas a bound
    // with no value at all would be open.
    t->SetRange(c.start, c.end);
    EXPECT_EQ(column(*t, QStringLiteral("ID")), c.ids) << c.start.front().toString().toStdString();
  }
  // A check of the field's refuses a key value, as it refuses the value of a record.
  t->FieldByName(QStringLiteral("NAME")).OnValidate = [](ds::Field&, const ds::FieldValue& v) {
    // The check receives the value as the field would store it, a byte string, and stops SetRange
    // by throwing.
    if (v == ds::FieldValue(std::string("X"))) ds::databaseError("refused");
  };
  EXPECT_EQ(errorOf([&] { t->SetRange({QStringLiteral("X")}, {QStringLiteral("X")}); }), "refused");
}

TEST_F(TableTest, WideKeysAreSoughtByTheirLength) {
  systables::CreateTable(
      folder.path(),
      {"NAMES", {{"ID", 'C', 2, 0}, {"WNAME", 'W', 8, 0}}, {{"WNAME", "WNAME", true, 0, 0}}});
  systables::AppendRows(folder.path(), "NAMES",
                        {{{{"ID", "1"}, {"WNAME", "AB"}}},
                         {{{"ID", "2"}, {"WNAME", "AC"}}},
                         {{{"ID", "3"}, {"WNAME", "法會"}}}});
  // A wide character takes two bytes, and for a Latin letter one of them is zero. A seek that took
  // the key for zero-ended text would stop inside the first letter and could not tell AB, AC and
  // AD apart.
  auto t = open("NAMES", QStringLiteral("WNAME"));
  EXPECT_TRUE(t->FindKey({QStringLiteral("AC")}));
  EXPECT_EQ(t->FieldByName(QStringLiteral("ID")).AsString(), QStringLiteral("2"));
  EXPECT_TRUE(t->FindKey({QStringLiteral("法會")}));
  EXPECT_EQ(t->FieldByName(QStringLiteral("ID")).AsString(), QStringLiteral("3"));
  EXPECT_FALSE(t->FindKey({QStringLiteral("AD")}));
}

TEST_F(Keys, HiddenFirstRecordOfAKeyGivesWayToTheNextOfThatKey) {
  auto t = open("MEB_MAST", QStringLiteral("MEB_MAST"));
  t->OnFilterRecord = [](ds::DataSet& d, bool& accept) {
    accept = d.FieldByName(QStringLiteral("SEQ_NO")).AsString() != QStringLiteral("01");
  };
  t->SetFiltered(true);
  EXPECT_EQ(members(*t), (Strings{"000001/02"}));
  // The first row of this key, 01, is hidden by the filter, so the seek goes on to 02, which still
  // has the key. For 000002 the sole row is hidden, and the seek must fail instead of going on to
  // the next household.
  EXPECT_TRUE(t->FindKey({QStringLiteral("000001")}));
  EXPECT_EQ(member(*t), "000001/02");
  EXPECT_FALSE(t->FindKey({QStringLiteral("000002")}));
}

TEST_F(Keys, ExtraIndexFilesOpenWithTheTable) {
  {
    // The extra index is built in a CodeBase session of its own. code4initUndo closes that
    // session's files, so the table below can open them afterwards.
    CODE4* cb = code4initP();
    DATA4* d = d4open(cb, folder.file("MEB_MAST.DBF").c_str());
    // The tag list has to end with an entry whose name is null; i4create reads up to it.
    TAG4INFO tags[] = {{const_cast<char*>("BYNAME"), "MEB_NA", nullptr, 0, 0},
                       {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(d, folder.file("EXTRA.CDX").c_str(), tags), nullptr);
    code4initUndo(cb);
  }
  auto t = table("MEB_MAST");
  t->IndexFiles().Add(QString::fromStdString(folder.file("EXTRA.CDX")));
  // The tag is set while the table is closed and is looked up during Open, so the file that holds
  // it has to be listed before then.
  t->SetIndexName(QStringLiteral("BYNAME"));
  t->Open();
  EXPECT_EQ(column(*t, QStringLiteral("MEB_NA")), (Strings{"a", "b", "c", "d"}));
  const ds::IndexDef* def = t->IndexDefs().Find(QStringLiteral("BYNAME"));
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->source.toStdString(), folder.file("EXTRA.CDX"));
  // Deleting the line closes the file and goes back to physical order.
  t->IndexFiles().Delete(0);
  EXPECT_EQ(t->IndexName(), QString());
  EXPECT_EQ(t->IndexFieldCount(), 0);
  EXPECT_EQ(errorOf([&] { t->SetIndexName(QStringLiteral("BYNAME")); }),
            "Index does not exist. Index: BYNAME");
}

// A range whose ends are one key, on every kind of key: the records of that
// key and no neighbour, walked either way (the walk back starts past the end).
TEST_F(TableTest, ARangeOfOneKeyHoldsThatKeyWalkedEitherWay) {
  systables::CreateTable(folder.path(),
                         {"KEYS",
                          {{"NAME", 'C', 4, 0}, {"QTY", 'N', 4, 0}, {"ID", 'C', 2, 0}},
                          {{"BYNAME", "NAME", false, 0, 0},
                           {"BYUPPER", "UPPER(NAME)", false, 0, 0},
                           {"BYQTY", "QTY", false, 0, 0},
                           {"BYNAMED", "NAME", false, 0, 10}}});
  // The rows surround the sought keys with neighbours: aa and bc beside bb, and the quantities 4
  // and 6 beside 5. A bound that is off by one key shows up as an extra row.
  systables::AppendRows(folder.path(), "KEYS",
                        {{{{"NAME", "bb"}, {"QTY", "5"}, {"ID", "1"}}},
                         {{{"NAME", "aa"}, {"QTY", "4"}, {"ID", "2"}}},
                         {{{"NAME", "bb"}, {"QTY", "5"}, {"ID", "3"}}},
                         {{{"NAME", "BB"}, {"QTY", "6"}, {"ID", "4"}}},
                         {{{"NAME", "bc"}, {"QTY", "7"}, {"ID", "5"}}}});
  const struct {
    const char* tag;
    QVariant key;
    Strings forward;
  } cases[] = {
      {"BYNAME", QStringLiteral("bb"), {"1", "3"}},
      {"BYUPPER", QStringLiteral("BB"), {"1", "3", "4"}},
      {"BYQTY", 5, {"1", "3"}},
      {"BYNAMED", QStringLiteral("bb"), {"3", "1"}},  // equal keys fall too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    auto t = open("KEYS", QString::fromLatin1(c.tag));
    t->SetRange({c.key}, {c.key});
    EXPECT_EQ(column(*t, QStringLiteral("ID")), c.forward);
    Strings backward;
    // The way back starts at Last, which has to find the last of several equal keys, and ends at
    // Bof, which has to come at the start of the range.
    for (t->Last(); !t->Bof(); t->Prior())
      backward.push_back(t->FieldByName(QStringLiteral("ID")).AsString().toStdString());
    EXPECT_EQ(backward, Strings(c.forward.rbegin(), c.forward.rend()));
  }
}
