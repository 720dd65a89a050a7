// Walking a table: order, deleted records, record numbers and bookmarks.
#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "dataset/DataLink.h"
#include "dataset/DataSource.h"
#include "dataset/ReadRunScope.h"

using namespace cb4test;
using Strings = std::vector<std::string>;

namespace {

// The five rows are placed so that record number, key and tag position all differ. Records 1 to 5
// hold 0003, 0001, 0005 (deleted), 0002 and 0004, so the tag visits records 2, 4, 1 and 5. The
// tests below count on these numbers; moving or adding a row changes the expected lists, record
// numbers and bookmarks throughout.
class Navigation : public TableTest {
 protected:
  Navigation() {
    // Physical order differs from the order of the tag SES_MAST.
    create("SES_MAST", {{{{"SES_NO", "0003"}, {"SES_NA", "c"}}},
                        {{{"SES_NO", "0001"}, {"SES_NA", "a"}}},
                        {{{"SES_NO", "0005"}, {"SES_NA", "e"}}, true},
                        {{{"SES_NO", "0002"}, {"SES_NA", "b"}}},
                        {{{"SES_NO", "0004"}, {"SES_NA", "d"}}}});
  }
  // Bof() turns true on the Prior() that finds nothing before the first record, not on reaching
  // that record, so the first record is still collected before the loop ends. Last() comes first,
  // which makes the result independent of where an earlier walk left the table.
  static Strings backward(data::TCB4Table& t) {
    Strings out;
    t.Last();
    while (!t.Bof()) {
      out.push_back(t.FieldByName(QStringLiteral("SES_NO")).AsString().toStdString());
      t.Prior();
    }
    return out;
  }
};

}  // namespace

TEST_F(Navigation, TagOrderAndPhysicalOrderSkipDeletedRecords) {
  auto byTag = open("SES_MAST", QStringLiteral("SES_MAST"));
  EXPECT_EQ(column(*byTag, QStringLiteral("SES_NO")), (Strings{"0001", "0002", "0003", "0004"}));
  EXPECT_EQ(backward(*byTag), (Strings{"0004", "0003", "0002", "0001"}));
  // Opened without a tag, the table is walked by record number: 1, 2, 4, 5, with the deleted
  // record 3 stepped over in both directions.
  auto physical = open("SES_MAST");
  EXPECT_EQ(column(*physical, QStringLiteral("SES_NO")), (Strings{"0003", "0001", "0002", "0004"}));
  EXPECT_EQ(backward(*physical), (Strings{"0004", "0002", "0001", "0003"}));
  EXPECT_EQ(physical->RecordCount(), 5);  // the deleted one counts
}

TEST_F(Navigation, ShowDeletedRecordsShowsThemInPhysicalOrder) {
  auto t = open("SES_MAST", {}, data::toUseProductionIndex | data::toShowDeletedRecords);
  EXPECT_EQ(column(*t, QStringLiteral("SES_NO")),
            (Strings{"0003", "0001", "0005", "0002", "0004"}));
  // The tags of the system leave deleted records out themselves.
  t->SetIndexName(QStringLiteral("SES_MAST"));
  EXPECT_EQ(column(*t, QStringLiteral("SES_NO")), (Strings{"0001", "0002", "0003", "0004"}));
}

// Built on TableTest and not on Navigation, whose constructor would already have filled SES_MAST
// with live rows.
TEST_F(TableTest, TableWhoseRecordsAreAllDeletedIsEmpty) {
  create("SES_MAST", {{{{"SES_NO", "0001"}}, true}, {{{"SES_NO", "0002"}}, true}});
  auto t = open("SES_MAST");
  EXPECT_TRUE(t->IsEmpty());
  EXPECT_TRUE(t->Eof());
  EXPECT_TRUE(t->Bof());
  // With no current record the number is 0, outside the numbering that starts at 1, and a field
  // reads as null instead of showing a deleted row's value.
  EXPECT_EQ(t->RecNo(), 0);
  EXPECT_TRUE(t->FieldByName(QStringLiteral("SES_NO")).IsNull());
  // A move on the empty table must neither raise nor land on one of the deleted records.
  t->Last();
  EXPECT_TRUE(t->IsEmpty());
}

TEST_F(Navigation, RecNoIsPhysicalUnlessTheTagGivesTheSequence) {
  auto t = open("SES_MAST", QStringLiteral("SES_MAST"));
  EXPECT_FALSE(t->IsSequenced());
  t->First();
  EXPECT_EQ(t->RecNo(), 2);  // 0001 is the second record of the file
  t->Next();
  EXPECT_EQ(t->RecNo(), 4);
  t->SetRecNo(1);  // with a tag and no sequence option: nothing happens
  EXPECT_EQ(t->RecNo(), 4);

  auto physical = open("SES_MAST");
  EXPECT_TRUE(physical->IsSequenced());
  // Record 4 is the second by key, so 0002 shows that the number was taken as a place in the file.
  // As a place in key order it would have given 0004.
  physical->SetRecNo(4);
  EXPECT_EQ(physical->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0002"));
  // The file has five records, so 9 lies beyond it. Here the engine's error is raised, unlike the
  // call above under a tag, which is silently ignored.
  EXPECT_EQ(errorOf([&] { physical->SetRecNo(9); }), "CodeBase Error: Error reading a file (-70)");
}

// With toSequenceIndex a table under a tag counts as sequenced, and RecNo is worked out from the
// position within the tag. The middle of the range is checked with a tolerance of 2 because the
// figure is an estimate.
TEST_F(TableTest, SequenceIndexEstimatesRecNoFromTheTagPosition) {
  std::vector<systables::Row> rows;
  // Keys run against the file: record 1 holds 0101 and record 101 holds 0001. Physical numbers
  // therefore run opposite to tag positions, and the checks at the ends can tell the two apart.
  for (int i = 1; i <= 101; ++i)
    rows.push_back({{{"SES_NO", QString::asprintf("%04d", 102 - i).toStdString()}}});
  create("SES_MAST", rows);
  auto t =
      open("SES_MAST", QStringLiteral("SES_MAST"),
           data::toUseProductionIndex | data::toRecognizeTagExpressions | data::toSequenceIndex);
  EXPECT_TRUE(t->IsSequenced());
  EXPECT_EQ(t->RecNo(), 0);  // before the first move the dataset is at its beginning
  t->Next();
  // Opening left the table on 0001 although RecNo gave 0, so a single Next() arrives at 0002.
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0002"));
  ASSERT_TRUE(t->Locate(QStringLiteral("SES_NO"), QStringLiteral("0051"), {}));
  EXPECT_NEAR(t->RecNo(), 50, 2);
  t->Last();
  // The last key, 0101, is physically record 1; 101 can only come from the tag position.
  EXPECT_EQ(t->RecNo(), 101);  // at the end: the record count
  t->SetRecNo(26);
  // Position 26 of the tag holds 0026, while physical record 26 would hold 0076, far outside the
  // tolerance.
  EXPECT_NEAR(t->FieldByName(QStringLiteral("SES_NO")).AsString().toInt(), 26, 2);
}

// A bookmark here is the four bytes of a record number. Comparing goes by that number, and
// validity also asks whether the record exists and is not deleted.
TEST_F(Navigation, BookmarksValidCompareAndGoTo) {
  auto t = open("SES_MAST", QStringLiteral("SES_MAST"));
  t->First();
  const ds::Bookmark first = t->GetBookmark();
  t->Last();
  const ds::Bookmark last = t->GetBookmark();
  EXPECT_TRUE(t->BookmarkValid(first));
  EXPECT_EQ(t->CompareBookmarks(first, last), -1);  // records 2 and 5
  EXPECT_EQ(t->CompareBookmarks(last, first), 1);
  EXPECT_EQ(t->CompareBookmarks(first, first), 0);
  // Record 99 is past the five in the file, and record 3 is the deleted 0005.
  std::int32_t beyond = 99, deleted = 3;
  // The marks are built from the raw memory of a 32-bit integer, so their bytes stand in the
  // machine's own order and the length has to be 4.
  const ds::Bookmark beyondMark(reinterpret_cast<const char*>(&beyond), 4);
  const ds::Bookmark deletedMark(reinterpret_cast<const char*>(&deleted), 4);
  EXPECT_FALSE(t->BookmarkValid(beyondMark));
  EXPECT_FALSE(t->BookmarkValid(deletedMark));
  // Comparing does not require a valid bookmark: 99 is simply greater than 2.
  EXPECT_EQ(t->CompareBookmarks(beyondMark, first), 1);
  t->GotoBookmark(first);
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0001"));
  // After the jump the tag position must be set as well as the record. Next() goes from record 2
  // to record 4 by key; in file order it would have reached the deleted record 3 and then 0002
  // only by skipping it.
  t->Next();
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0002"));
}

TEST_F(Navigation, ABookmarkIsFoundAfterAStepBeforeTheFirstRecord) {
  auto t = open("SES_MAST", QStringLiteral("SES_MAST"));
  t->First();
  t->Next();
  const ds::Bookmark second = t->GetBookmark();
  // The first Prior() reaches 0001, the second finds no earlier key and sets Bof.
  t->Prior();
  t->Prior();  // before the first key of the tag
  EXPECT_TRUE(t->Bof());
  t->GotoBookmark(second);
  EXPECT_FALSE(t->Bof());
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0002"));
  // Going on backwards from the restored record shows that the tag was positioned again too, not
  // just the record buffer.
  t->Prior();
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0001"));
}

// A bookmark holding -1 names no record but a new row. The table ends up on the record it stood
// on, 0002, and the next move continues from there in tag order.
TEST_F(Navigation, GoingToANewRowStartsAnAppendAndComesBack) {
  auto t = open("SES_MAST", QStringLiteral("SES_MAST"));
  t->First();
  t->Next();
  std::int32_t none = -1;
  t->GotoBookmark(ds::Bookmark(reinterpret_cast<const char*>(&none), 4));
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0002"));
  EXPECT_EQ(t->RecordCount(), 5);  // the started append was dropped
  t->Next();
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0003"));
}

// The two components use different orders, one by tag and one by file, so the position is carried
// over as a record and not as a place in a sequence. A component of another table is refused,
// since its record numbers mean nothing here.
TEST_F(Navigation, GotoCurrentFollowsAnotherComponentOfTheSameTable) {
  auto browse = open("SES_MAST", QStringLiteral("SES_MAST"));
  auto edit = open("SES_MAST");
  browse->Last();
  edit->GotoCurrent(*browse);
  EXPECT_EQ(edit->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0004"));
  create("EMP_MAST");
  auto other = open("EMP_MAST");
  EXPECT_EQ(errorOf([&] { edit->GotoCurrent(*other); }),
            "Source and destination tables are incompatible");
}

TEST_F(Navigation, RefreshSeesAnotherWriterAndFieldsDropWithClose) {
  auto t = open("SES_MAST", QStringLiteral("SES_MAST"));
  auto other = open("SES_MAST", QStringLiteral("SES_MAST"));
  // Neither component has moved since opening, so both stand on 0001. The edit below therefore
  // changes the very record that t already holds, and t shows the new text once Refresh() has read
  // it again.
  other->Edit();
  other->FieldByName(QStringLiteral("SES_NA")).SetAsString(QStringLiteral("changed"));
  other->Post();
  t->Refresh();
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NA")).AsString(), QStringLiteral("changed"));
  t->Close();
  EXPECT_EQ(t->FieldCount(), 0);  // default fields go with the closing
}

// A run of reads ends with its scope: what another component wrote during
// it is read at the next walk; a table closed inside a run ends it at once.
TEST_F(Navigation, ARunOfReadsEndsWithItsScopeAndWithTheTable) {
  auto t = open("SES_MAST", QStringLiteral("SES_MAST"));
  auto other = open("SES_MAST", QStringLiteral("SES_MAST"));
  const QString name = QStringLiteral("SES_NA");
  {
    ds::ReadRunScope run(*t, true, 4);
    // This walk takes all four rows, 0004 with its old text "d" among them, before the other
    // component writes to that record.
    EXPECT_EQ(column(*t, name), (Strings{"a", "b", "c", "d"}));
    other->Last();
    other->Edit();
    other->FieldByName(name).SetAsString(QStringLiteral("changed"));
    other->Post();
  }
  // The run was destroyed at the closing brace, so this move has to fetch 0004 from the file
  // again; a row kept from the run would still say "d".
  t->Last();
  EXPECT_EQ(t->FieldByName(name).AsString(), QStringLiteral("changed"));
  {
    ds::ReadRunScope run(*t, true, 4);
    // The run object outlives the Close() and Open() below. The walk after them must work inside
    // the scope, and so must the end of the scope on the reopened table.
    t->First();
    t->Close();
    t->Open();
    EXPECT_EQ(column(*t, name), (Strings{"a", "b", "c", "changed"}));
  }
  EXPECT_EQ(column(*t, name), (Strings{"a", "b", "c", "changed"}));
}

namespace {

// A link that keeps three rows, as a browse grid does.
class ThreeRows : public ds::DataLink {
 public:
  // The count is set before the link is attached to a source, so the table fills three rows as
  // soon as the two are connected.
  ThreeRows() { SetBufferCount(3); }
};

// Reads the rows the table holds in memory by shifting the active index over them, without moving
// the cursor.
std::vector<std::string> buffered(data::TCB4Table& t) {
  std::vector<std::string> out;
  // Remembered and put back at the end. Otherwise the table would stay on the last buffered row
  // and the next move would start from there.
  const int active = t.ActiveRecordIndex();
  for (int i = 0; i < t.BufferedRecordCount(); ++i) {
    t.SetActiveRecordIndex(i);
    out.push_back(t.FieldByName(QStringLiteral("SES_NO")).AsString().toStdString());
  }
  t.SetActiveRecordIndex(active);
  return out;
}

}  // namespace

TEST_F(Navigation, SeveralBufferedRowsFollowTheCursor) {
  auto t = open("SES_MAST", QStringLiteral("SES_MAST"));
  ds::DataSource source(t.get());
  ThreeRows grid;
  grid.SetDataSource(&source);
  EXPECT_EQ(buffered(*t), (Strings{"0001", "0002", "0003"}));
  // From 0001 three steps lead to 0004. The window of three shifts by just one row, and the active
  // row becomes its last, index 2.
  t->MoveBy(3);
  EXPECT_EQ(buffered(*t), (Strings{"0002", "0003", "0004"}));
  EXPECT_EQ(grid.ActiveRecord(), 2);
  // Edit a row that is not the last one read: the engine is brought back to it.
  t->Prior();
  t->Edit();
  t->FieldByName(QStringLiteral("SES_NA")).SetAsString(QStringLiteral("edited"));
  t->Post();
  EXPECT_EQ(t->FieldByName(QStringLiteral("SES_NO")).AsString(), QStringLiteral("0003"));
  // A second component reads the stored value, which proves that the edit reached record 0003 and
  // not 0004.
  EXPECT_EQ(
      open("SES_MAST", QStringLiteral("SES_MAST"))
          ->Lookup(QStringLiteral("SES_NO"), QStringLiteral("0003"), QStringLiteral("SES_NA")),
      QVariant(QStringLiteral("edited")));
  t->Last();
  EXPECT_EQ(buffered(*t), (Strings{"0002", "0003", "0004"}));
  t->First();
  EXPECT_EQ(buffered(*t), (Strings{"0001", "0002", "0003"}));
  // The link lets go while source and table still exist. The locals are destroyed in reverse
  // order, grid first and the table last.
  grid.SetDataSource(nullptr);
}

// A list reads rows beside the table: in the table's order, without what it
// hides, with the texts its fields give, and the table stays on its record.
TEST_F(Navigation, RowTextsAreReadBesideTheTableInItsOrder) {
  auto t = open("SES_MAST", QStringLiteral("SES_MAST"));
  ds::Field& no = t->FieldByName(QStringLiteral("SES_NO"));
  // A null entry stands for a column without a field; it yields an empty text so that the
  // positions in texts still match the columns.
  const std::vector<ds::Field*> fields{&no, nullptr, &t->FieldByName(QStringLiteral("SES_NA"))};
  // Turns the rows into plain strings so that whole results can be compared in one expectation.
  auto texts = [](const std::vector<RowTexts>& rows) {
    std::vector<Strings> out;
    for (const RowTexts& r : rows) {
      Strings row;
      for (const QString& text : r.texts) row.push_back(text.toStdString());
      out.push_back(row);
    }
    return out;
  };
  t->First();
  const ds::Bookmark first = t->GetBookmark();
  t->Next();
  t->Next();
  const ds::Bookmark third = t->GetBookmark();

  std::vector<RowTexts> rows;
  // Reading starts after the given bookmark, not on it: from 0001 forwards come 0002, 0003 and
  // 0004. Ten were asked for, and the return value tells how many were found.
  EXPECT_EQ(readRows(*t, first, true, 10, fields, rows), 3);
  EXPECT_EQ(texts(rows),
            (std::vector<Strings>{{"0002", "", "b"}, {"0003", "", "c"}, {"0004", "", "d"}}));
  EXPECT_EQ(rows[1].bookmark, third);
  rows.clear();
  // Backwards the nearest row comes first, so the result is 0002 and then 0001.
  EXPECT_EQ(readRows(*t, third, false, 5, fields, rows), 2);
  EXPECT_EQ(texts(rows), (std::vector<Strings>{{"0002", "", "b"}, {"0001", "", "a"}}));
  // The table stood on 0003 before both reads and still does, and the Next() after this continues
  // from there to 0004.
  EXPECT_EQ(no.AsString(), QStringLiteral("0003"));
  t->Next();
  EXPECT_EQ(no.AsString(), QStringLiteral("0004"));

  t->SetRange({QStringLiteral("0002")}, {QStringLiteral("0003")});
  t->First();
  rows.clear();
  // Within the range 0002 to 0003 the first record is 0002. Only 0003 follows it, because 0004 is
  // hidden by the range.
  EXPECT_EQ(readRows(*t, t->GetBookmark(), true, 5, fields, rows), 1);
  EXPECT_EQ(texts(rows), (std::vector<Strings>{{"0003", "", "c"}}));

  // Fields this table cannot answer for: nothing is read, the list walks.
  auto other = open("SES_MAST");
  rows.clear();
  // The field belongs to another component, even though both have the same table open. The answer
  // is -1, to be told apart from 0, which means that no row was found.
  EXPECT_EQ(readRows(*t, first, true, 2, {&other->FieldByName(QStringLiteral("SES_NO"))}, rows),
            -1);
  EXPECT_TRUE(rows.empty());
  // A handler makes up its text from the field itself, so a row read beside the table cannot
  // supply it and the whole read is refused.
  no.OnGetText = [](const ds::Field&, bool) { return QStringLiteral("shown"); };
  EXPECT_EQ(readRows(*t, first, true, 2, fields, rows), -1);
  EXPECT_TRUE(rows.empty());
}

TEST_F(TableTest, RowTextsAreTheFieldsOwnTexts) {
  // Big5 text, and a name that fills its field.
  create("SES_MAST", {{{{"SES_NO", "0001"}, {"SES_NA", "光明"}}},
                      {{{"SES_NO", "0002"}, {"SES_NA", "ABCDEFGHIJ"}}},
                      {{{"SES_NO", "0003"}}}});
  auto t = open("SES_MAST");
  ds::Field& name = t->FieldByName(QStringLiteral("SES_NA"));
  std::vector<RowTexts> rows;
  t->First();
  const ds::Bookmark before = t->GetBookmark();
  // Nothing stands before the first record, so the count is 0 and not the refusal -1.
  ASSERT_EQ(readRows(*t, before, false, 1, {&name}, rows), 0);
  t->Last();
  // Starting from record 3, which is itself left out, the rows arrive as record 2 and then record
  // 1. The assertion stops the test before rows is indexed with fewer entries.
  ASSERT_EQ(readRows(*t, t->GetBookmark(), false, 2, {&name}, rows), 2);
  EXPECT_EQ(rows[0].texts[0], QStringLiteral("ABCDEFGHIJ"));
  EXPECT_EQ(rows[1].texts[0], QStringLiteral("光明"));
  t->First();
  // The text read beside the table must equal what the field gives once the table really stands on
  // that record.
  EXPECT_EQ(rows[1].texts[0], name.AsString());
  EXPECT_EQ(rows[1].bookmark, before);
}
