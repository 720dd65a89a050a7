// Creating and opening tables, and walking them in natural order with the
// old engine's end-of-file conventions.
#include <gtest/gtest.h>

#include <cstdio>

#include "TableTestSupport.h"
#include "TempDir.h"
#include "xbase/Codes.h"
#include "xbase/Table.h"

namespace {

using xb::Table;

// The fixture builds tables of numbered records in a scratch folder, and the tests drive them
// through creation, opening, movement, changes and refusals. A recording engine holds the settings
// and collects reported errors, so a test can tell a reported failure from a quiet return code.
// Several tests close the table and then read the raw bytes or open it again, which checks what
// reached the disk and not what the object remembers.
class TableNavigation : public ::testing::Test {
 protected:
  // A table of n records whose AUT_NO is 001, 002, ... and SEQ_NO 1, 2, ...
  Table* makeTable(int n, const std::string& name = "AUT_MAST.DBF") {
    Table* t = Table::create(engine, dir.file(name), autMastFields());
    EXPECT_NE(t, nullptr);
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // pointer. The test on t keeps a failed create from being dereferenced.
    for (int i = 1; t && i <= n; ++i) {
      EXPECT_EQ(t->appendStart(), 0);
      char no[8];
      // The remainder keeps the text at three digits, so record 1000 gets 000 and the numbers
      // repeat in long tables. SEQ_NO stays unique, which is why the long walk compares that
      // field.
      std::snprintf(no, sizeof no, "%03d", i % 1000);
      EXPECT_EQ(t->field(0).assign(no), 0);
      EXPECT_EQ(t->field(2).assignNumber(i), 0);
      EXPECT_EQ(t->append(), 0);
    }
    return t;
  }

  // Members are destroyed in reverse order, so the folder declared first outlives the engine.
  TempDir dir;
  RecordingEngine engine;
};

TEST_F(TableNavigation, CreatedFileHasTheFoxProHeaderAndRecords) {
  Table* t = makeTable(2);
  ASSERT_EQ(t->close(), 0);
  std::string bytes = fileBytes(dir.file("AUT_MAST.DBF"));
  ASSERT_GE(bytes.size(), 32u);
  EXPECT_EQ(byteAt(bytes, 0), 0x30u);
  EXPECT_EQ(byteAt(bytes, 28), 0u);     // no memo, no production index yet
  EXPECT_EQ(byteAt(bytes, 29), 0x78u);  // code page 950
  const unsigned headerLength = u16At(bytes, 8);
  // That is 392: the 32-byte header, three 32-byte field descriptors, the 0x0D end mark and the
  // 263 bytes Visual FoxPro reserves after it.
  EXPECT_EQ(headerLength, 32u + 3 * 32 + 1 + 263);
  // One byte for the delete mark, 3 for AUT_NO, 8 for AUT_DAY and 5 for SEQ_NO.
  EXPECT_EQ(u16At(bytes, 10), 17u);
  EXPECT_EQ(u32At(bytes, 4), 2u);
  EXPECT_EQ(bytes.substr(32, 7), std::string("AUT_NO\0", 7));
  EXPECT_EQ(bytes[32 + 11], 'C');
  EXPECT_EQ(u32At(bytes, 32 + 32 + 12), 4u);  // AUT_DAY starts after AUT_NO
  EXPECT_EQ(byteAt(bytes, 32 + 3 * 32), 0x0Du);
  // 392 + 34 + 1 gives 427 bytes, the last being the end-of-file mark.
  EXPECT_EQ(bytes.size(), headerLength + 2 * 17 + 1);
  // A blank delete mark, 001, eight blanks for the unset date, then the number right-aligned in
  // five places.
  EXPECT_EQ(bytes.substr(headerLength, 17), " 001            1");
  EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(TableNavigation, EmptyTableIsAtBothEnds) {
  Table* t = makeTable(0);
  EXPECT_EQ(t->top(), xb::r4eof);
  EXPECT_TRUE(t->eof());
  EXPECT_TRUE(t->bof());
  // The end position is count + 1, which is 1 in an empty table.
  EXPECT_EQ(t->recordNumber(), 1u);
  EXPECT_EQ(t->bottom(), xb::r4eof);
  EXPECT_EQ(t->skip(1), xb::r4eof);
  EXPECT_EQ(t->skip(-1), xb::r4bof);
  EXPECT_EQ(t->recordCount(), 0u);
}

TEST_F(TableNavigation, EndsFollowTheOldEngine) {
  Table* t = makeTable(3);
  EXPECT_EQ(t->top(), 0);
  EXPECT_EQ(t->recordNumber(), 1u);
  EXPECT_FALSE(t->bof());
  EXPECT_EQ(t->skip(-1), xb::r4bof);  // stays on the first record
  EXPECT_TRUE(t->bof());
  EXPECT_EQ(t->recordNumber(), 1u);
  EXPECT_EQ(t->field(0).text(), "001");

  EXPECT_EQ(t->bottom(), 0);
  EXPECT_EQ(t->recordNumber(), 3u);
  EXPECT_EQ(t->skip(1), xb::r4eof);  // count + 1 and a blank buffer
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->recordNumber(), 4u);
  EXPECT_EQ(t->field(0).text(), "   ");
  EXPECT_EQ(t->skip(1), xb::r4eof);
  EXPECT_EQ(t->skip(-1), 0);  // back from the end to the last record
  EXPECT_EQ(t->recordNumber(), 3u);

  // Five back from record 3 would pass the start, so the move stops on record 1 and reports it.
  EXPECT_EQ(t->skip(-5), xb::r4bof);
  EXPECT_EQ(t->recordNumber(), 1u);
  EXPECT_EQ(t->skip(2), 0);
  EXPECT_EQ(t->field(2).number(), 3.0);
  EXPECT_EQ(t->goEof(), xb::r4eof);
  EXPECT_TRUE(t->eof());
}

TEST_F(TableNavigation, GoOutsideTheFileIsAnError) {
  Table* t = makeTable(3);
  ASSERT_EQ(t->go(2), 0);
  // Zero and 4 lie just outside the valid range of 1 to 3.
  for (std::uint32_t bad : {0u, 4u}) {
    engine.errors.clear();
    EXPECT_EQ(t->go(bad), xb::e4read) << bad;
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_EQ(engine.errorCode(), xb::e4read);
    EXPECT_EQ(t->recordNumber(), 2u) << "a failed go leaves the position";
  }
  // With errGo off the same mistake gives another return code and no reported error.
  engine.settings.errGo = false;
  engine.errors.clear();
  EXPECT_EQ(t->go(9), xb::r4entry);
  EXPECT_TRUE(engine.errors.empty());
}

TEST_F(TableNavigation, LongWalksReadEveryRecordBothWays) {
  // More records than one read-ahead block holds.
  const int n = 9000;
  Table* t = makeTable(n);
  ASSERT_EQ(t->close(), 0);
  // Opening the file again makes the walk start from a new table object, not the one that appended
  // the records.
  t = Table::open(engine, dir.file("AUT_MAST.DBF"));
  ASSERT_NE(t, nullptr);
  int seen = 0;
  for (int rc = t->top(); rc == 0; rc = t->skip()) {
    ++seen;
    ASSERT_EQ(t->recordNumber(), static_cast<std::uint32_t>(seen));
    ASSERT_EQ(t->field(2).number(), seen);
  }
  EXPECT_EQ(seen, n);
  // The count left by the forward walk, 9000, equals the last SEQ_NO, so counting down predicts
  // each record and must finish at 0.
  for (int rc = t->bottom(); rc == 0; rc = t->skip(-1)) {
    ASSERT_EQ(t->field(2).number(), seen);
    --seen;
  }
  EXPECT_EQ(seen, 0);
  std::string image;
  ASSERT_EQ(t->readRecord(4321, image), 0);
  // Offset 12 skips the delete mark, AUT_NO and AUT_DAY (1 + 3 + 8) and leaves the five places of
  // SEQ_NO.
  EXPECT_EQ(image.substr(12), " 4321");
}

TEST_F(TableNavigation, MovingOffAChangedRecordWritesIt) {
  Table* t = makeTable(3);
  ASSERT_EQ(t->go(2), 0);
  ASSERT_EQ(t->field(1).assign("20240101"), 0);
  EXPECT_TRUE(t->changed());
  ASSERT_EQ(t->skip(1), 0);
  // Coming back after leaving the record shows that the skip stored the date, with no call to
  // write.
  ASSERT_EQ(t->go(2), 0);
  EXPECT_EQ(t->field(1).text(), "20240101");

  // An append that was started but not appended is dropped.
  ASSERT_EQ(t->appendStart(), 0);
  ASSERT_EQ(t->field(0).assign("XXX"), 0);
  ASSERT_EQ(t->top(), 0);
  EXPECT_EQ(t->recordCount(), 3u);

  // Refresh drops changes that were not written.
  ASSERT_EQ(t->field(0).assign("ZZZ"), 0);
  ASSERT_EQ(t->refresh(), 0);
  EXPECT_EQ(t->field(0).text(), "001");
  EXPECT_FALSE(t->changed());
}

TEST_F(TableNavigation, DeleteMarkAndRecallReachTheFile) {
  Table* t = makeTable(3);
  ASSERT_EQ(t->go(2), 0);
  ASSERT_EQ(t->deleteRecord(), 0);
  EXPECT_TRUE(t->deleted());
  ASSERT_EQ(t->write(), 0);
  const std::string path = t->path();
  const int hl = t->headerLength();
  ASSERT_EQ(t->close(), 0);
  // Records start at the header length and take 17 bytes, so this is the first byte of record 2,
  // its delete mark.
  EXPECT_EQ(fileBytes(path)[static_cast<std::size_t>(hl) + 17], '*');

  t = Table::open(engine, path);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->recordCount(), 3u) << "deleted records are counted";
  ASSERT_EQ(t->go(2), 0);
  EXPECT_TRUE(t->deleted());
  ASSERT_EQ(t->recall(), 0);
  // No write is called after the recall: moving from record 2 to the top has to store it.
  ASSERT_EQ(t->top(), 0);
  ASSERT_EQ(t->close(), 0);
  EXPECT_EQ(fileBytes(path)[static_cast<std::size_t>(hl) + 17], ' ');
}

TEST_F(TableNavigation, NamesMatchWithoutRegardToCase) {
  Table* t = makeTable(1, "flo_mast.dbf");
  ASSERT_EQ(t->close(), 0);
  for (const char* name : {"FLO_MAST.DBF", "flo_mast", "Flo_Mast.Dbf"}) {
    Table* opened = Table::open(engine, dir.file(name));
    ASSERT_NE(opened, nullptr) << name;
    EXPECT_EQ(opened->alias(), "FLO_MAST");
    // The path carries the file name as it stands on disk, not the spelling that was asked for.
    EXPECT_EQ(opened->path(), dir.file("flo_mast.dbf"));
    EXPECT_EQ(engine.tableByAlias("flo_mast"), opened);
    // The alias lookup must return the table of this round, so it is closed before the next one
    // opens under the same alias.
    opened->close();
  }
  // Stored paths may use backslashes.
  std::string windowsPath = dir.path().string() + "\\FLO_MAST.DBF";
  Table* opened = Table::open(engine, windowsPath);
  ASSERT_NE(opened, nullptr);
  opened->close();
}

TEST_F(TableNavigation, MissingTableIsReportedOrQuiet) {
  EXPECT_EQ(Table::open(engine, dir.file("NONE.DBF")), nullptr);
  EXPECT_EQ(engine.errorCode(), xb::e4open);
  EXPECT_EQ(engine.errors.size(), 1u);
  // With errOpen off the failure shows in the engine's error code but is not reported.
  engine.settings.errOpen = false;
  engine.errors.clear();
  EXPECT_EQ(Table::open(engine, dir.file("NONE.DBF")), nullptr);
  EXPECT_EQ(engine.errorCode(), xb::r4noOpen);
  EXPECT_TRUE(engine.errors.empty());
}

TEST_F(TableNavigation, SafetyKeepsAnExistingFile) {
  Table* t = makeTable(2);
  ASSERT_EQ(t->close(), 0);
  const std::string before = fileBytes(dir.file("AUT_MAST.DBF"));
  EXPECT_EQ(Table::create(engine, dir.file("aut_mast.dbf"), autMastFields()), nullptr);
  EXPECT_EQ(engine.errorCode(), xb::r4noCreate);
  // The refused create must not touch the file, although the requested name differs from it in
  // case.
  EXPECT_EQ(fileBytes(dir.file("AUT_MAST.DBF")), before);

  engine.settings.safety = false;
  t = Table::create(engine, dir.file("aut_mast.dbf"), autMastFields());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->path(), dir.file("AUT_MAST.DBF")) << "the existing name is replaced";
  EXPECT_EQ(t->recordCount(), 0u);
}

TEST_F(TableNavigation, FieldListsAreChecked) {
  // The rows cover an empty list, a leading digit, a name that is too long, names equal but for
  // case, and widths a type does not accept. In the N row of width 4, three decimals and the point
  // leave no place for a digit before the point.
  struct Case {
    std::vector<xb::FieldSpec> fields;
    int code;
  };
  const Case cases[] = {
      {{}, xb::e4fieldName},
      {{{"1ST", 'C', 3}}, xb::e4fieldName},
      {{{"NAME_TOO_LONG", 'C', 3}}, xb::e4fieldName},
      {{{"A", 'C', 3}, {"a", 'N', 3}}, xb::e4fieldName},
      {{{"A", 'C', 0}}, xb::e4fieldType},
      {{{"A", 'C', 255}}, xb::e4fieldType},
      {{{"A", 'N', 21}}, xb::e4fieldType},
      {{{"A", 'N', 4, 3}}, xb::e4fieldType},
      {{{"A", 'W', 7}}, xb::e4fieldType},
      {{{"A", 'V', 10}}, xb::e4fieldType},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  Case tooMany{{}, xb::e4fieldName};
  // The names F0 to F255 are valid and distinct, so the count of 256 is what gets this list
  // refused.
  for (int i = 0; i < 256; ++i) tooMany.fields.push_back({"F" + std::to_string(i), 'C', 1});
  all.push_back(tooMany);
  for (const Case& c : all) {
    engine.errors.clear();
    EXPECT_EQ(Table::create(engine, dir.file("BAD.DBF"), c.fields), nullptr);
    ASSERT_EQ(engine.errors.size(), 1u);
    EXPECT_EQ(engine.errors[0].code, c.code) << engine.errors[0].text;
    // A refused list must leave no file behind, which also keeps the next case from meeting an
    // existing one.
    EXPECT_FALSE(std::filesystem::exists(dir.file("BAD.DBF")));
  }
}

TEST_F(TableNavigation, ReadOnlyTablesRefuseWrites) {
  Table* t = makeTable(1);
  ASSERT_EQ(t->close(), 0);
  const std::string before = fileBytes(dir.file("AUT_MAST.DBF"));
  engine.settings.readOnly = true;
  t = Table::open(engine, dir.file("AUT_MAST.DBF"));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->top(), 0);
  // The assignment changes the buffer and succeeds; the refusal comes when the record is to be
  // written.
  ASSERT_EQ(t->field(0).assign("XYZ"), 0);
  EXPECT_EQ(t->write(), xb::e4write);
  // Moving off reports the change once more and drops it: a read-only table
  // never takes it, and the caller must be able to go on.
  EXPECT_EQ(t->skip(), xb::e4write);
  EXPECT_FALSE(t->changed());
  // The table has one record, so once the change is dropped the next skip runs off the end.
  EXPECT_EQ(t->skip(), xb::r4eof);
  EXPECT_EQ(t->appendBlank(), xb::e4write);
  EXPECT_EQ(t->pack(), xb::e4write);
  EXPECT_EQ(t->close(), 0);
  EXPECT_EQ(fileBytes(dir.file("AUT_MAST.DBF")), before);
}

TEST_F(TableNavigation, SharedOpenersSeeEachOthersAppends) {
  Table* a = makeTable(2);
  Table* b = Table::open(engine, a->path());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->recordCount(), 2u);
  ASSERT_EQ(a->appendBlank(), 0);
  // The count follows the other object's append without b being reopened or moved.
  EXPECT_EQ(b->recordCount(), 3u);
  ASSERT_EQ(b->bottom(), 0);
  EXPECT_EQ(b->recordNumber(), 3u);
  // A walk of b runs into a's later appends.
  ASSERT_EQ(b->top(), 0);
  ASSERT_EQ(a->appendBlank(), 0);
  // The count starts at 1 because top already stands on a record; three successful skips then make
  // 4, the two original records and two appended ones.
  int seen = 1;
  while (b->skip() == 0) ++seen;
  EXPECT_EQ(seen, 4);
}

}  // namespace
