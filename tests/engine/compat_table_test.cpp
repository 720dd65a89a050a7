// Tables, fields and locks through the compatibility layer, on real files.
#include <cstring>
#include <string>
#include <vector>

#include "CompatFixture.h"

namespace {

// Runs tables through their life on disk: create, fill, move, edit, lock, close and reopen, by the
// C-style calls and by the classes over them. Tests compare both the returned code and the
// errorCode kept in the shared cb. A negative errorCode stays pending and makes later calls fail,
// so a test that provokes one sets it back to 0 before going on. Closing and reopening a table is
// how a test proves that a change reached the file and not just the record buffer.
char kName[] = "NAME";
char kAmount[] = "AMOUNT";
char kBorn[] = "BORN";
char kActive[] = "ACTIVE";
char kWide[] = "WIDE";
char kNote[] = "NOTE";
char kOpt[] = "OPT";

// The last number of an entry says whether the field may hold the null mark, which here is true of
// OPT alone. The entry with a null name ends the list.
const FIELD4INFO kFields[] = {
    {kName, 'C', 10, 0, 0}, {kAmount, 'N', 8, 2, 0}, {kBorn, 'D', 8, 0, 0}, {kActive, 'L', 1, 0, 0},
    {kWide, 'W', 8, 0, 0},  {kNote, 'M', 4, 0, 0},   {kOpt, 'N', 5, 0, 1},  {nullptr, 0, 0, 0, 0},
};

class CompatTableTest : public CompatTest {
 protected:
  // A table of n records NAME "R1".."Rn", AMOUNT i * 1.5.
  DATA4* makeTable(const std::string& name, int n) {
    DATA4* d = d4create(&cb, path(name).c_str(), kFields, nullptr);
    // A refused create is passed on as nullptr, and the test with a pending open error relies on
    // that.
    if (d == nullptr) return nullptr;
    for (int i = 1; i <= n; ++i) {
      d4appendStart(d, 0);
      f4assign(d4field(d, "NAME"), ("R" + std::to_string(i)).c_str());
      f4assignDouble(d4field(d, "AMOUNT"), i * 1.5);
      d4append(d);
    }
    return d;
  }
};

TEST_F(CompatTableTest, CreateAppendAndReadBackEveryKind) {
  DATA4* d = d4create(&cb, path("people").c_str(), kFields, nullptr);
  ASSERT_NE(d, nullptr) << cb.errorCode;
  EXPECT_STREQ(d4alias(d), "PEOPLE");
  EXPECT_EQ(d4numFields(d), 7);
  EXPECT_EQ(d4recCount(d), 0);

  ASSERT_EQ(d4appendStart(d, 0), 0);
  // Field names match without regard to case. The text is six bytes long, so it reads back with
  // four blanks to fill the width of 10.
  EXPECT_EQ(f4assign(d4field(d, "name"), "Lee \xA6\x5C"), 0);  // Big5 with a 0x5C trail byte
  EXPECT_EQ(f4assignDouble(d4field(d, "AMOUNT"), -12.345), 0);
  EXPECT_EQ(f4assign(d4field(d, "BORN"), "20100117"), 0);
  EXPECT_EQ(f4assign(d4field(d, "ACTIVE"), "T"), 0);
  EXPECT_EQ(f4assignUnicode(d4field(d, "WIDE"), u"\u5F35AB"), 0);
  EXPECT_EQ(f4memoAssign(d4field(d, "NOTE"), "a longer note"), 0);
  EXPECT_EQ(f4assignNull(d4field(d, "OPT")), 0);
  ASSERT_EQ(d4append(d), 0);
  ASSERT_EQ(d4close(d), 0);

  // The table was created as "people"; the open finds it by the upper-case name with its extension
  // as well.
  d = d4open(&cb, path("PEOPLE.DBF").c_str());
  ASSERT_NE(d, nullptr) << cb.errorCode;
  ASSERT_EQ(d4top(d), 0);
  EXPECT_EQ(d4recNo(d), 1);
  EXPECT_EQ(std::string(f4str(d4field(d, "NAME"))), "Lee \xA6\x5C    ");
  // -12.345 is rounded to the two decimals of the field and set to the right: six characters after
  // two blanks make the width of 8.
  EXPECT_EQ(std::string(f4str(d4field(d, "AMOUNT"))), "  -12.35");
  EXPECT_DOUBLE_EQ(f4double(d4field(d, "AMOUNT")), -12.35);
  // The conversion to long drops the fraction.
  EXPECT_EQ(f4long(d4field(d, "AMOUNT")), -12);
  EXPECT_EQ(date4long(f4str(d4field(d, "BORN"))), 2455214);
  EXPECT_EQ(f4true(d4field(d, "ACTIVE")), 1);
  EXPECT_EQ(std::u16string(f4strUnicode(d4field(d, "WIDE"))), u"\u5F35AB");
  EXPECT_STREQ(f4memoStr(d4field(d, "NOTE")), "a longer note");
  EXPECT_EQ(f4memoLen(d4field(d, "NOTE")), 13);
  EXPECT_EQ(f4memoLen(d4field(d, "NAME")), 10);  // a plain field answers its width
  EXPECT_EQ(f4null(d4field(d, "OPT")), 1);
  EXPECT_EQ(f4null(d4field(d, "AMOUNT")), 0);
  // The null mark is refused where the field may not hold one.
  EXPECT_EQ(f4assignNull(d4field(d, "AMOUNT")), e4null);

  // Fields count from 1, so 2 is AMOUNT and BORN below is 3.
  FIELD4* amount = d4fieldJ(d, 2);
  EXPECT_STREQ(f4name(amount), "AMOUNT");
  EXPECT_EQ(f4type(amount), 'N');
  EXPECT_EQ(f4len(amount), 8u);
  EXPECT_EQ(f4decimals(amount), 2);
  EXPECT_EQ(f4number(amount), 2);
  EXPECT_EQ(d4fieldNumber(d, "born"), 3);
}

TEST_F(CompatTableTest, NavigationAnswersTheOldCodes) {
  DATA4* d = makeTable("nav.dbf", 3);
  ASSERT_NE(d, nullptr);
  // Each step starts where the one before it stopped, so the order of the entries matters. A skip
  // before the first record stays on record 1, while the end of file counts as one past the last,
  // 4 for three records.
  struct Step {
    const char* what;
    int (*call)(DATA4*);
    int code;
    long recno;
  } steps[] = {
      {"top", d4top, 0, 1},
      {"skip back from the first", [](DATA4* t) { return d4skip(t, -1); }, r4bof, 1},
      {"bottom", d4bottom, 0, 3},
      {"skip past the last", [](DATA4* t) { return d4skip(t, 1); }, r4eof, 4},
      {"go 2", [](DATA4* t) { return d4go(t, 2); }, 0, 2},
      {"skip 1", [](DATA4* t) { return d4skip(t, 1); }, 0, 3},
      {"skip -2", [](DATA4* t) { return d4skip(t, -2); }, 0, 1},
      {"go eof", d4goEof, r4eof, 4},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(s.call(d), s.code) << s.what;
    EXPECT_EQ(d4recNo(d), s.recno) << s.what;
  }
  EXPECT_EQ(d4eof(d), 1);
  ASSERT_EQ(d4top(d), 0);
  EXPECT_EQ(d4skip(d, -1), r4bof);
  EXPECT_EQ(d4bof(d), 1);
  // At the beginning of file the first record is still in the buffer and can be read.
  EXPECT_STREQ(f4str(d4field(d, "NAME")), "R1        ");

  // Natural order positions run from 0 to 1.
  ASSERT_EQ(d4positionSet(d, 0.5), 0);
  // Halfway through three records is record 2, and asking for the position gives the same 0.5
  // back.
  EXPECT_EQ(d4recNo(d), 2);
  EXPECT_DOUBLE_EQ(d4position(d), 0.5);

  // A record the file does not hold is an error that stays pending.
  EXPECT_LT(d4go(d, 9), 0);
  EXPECT_LT(cb.errorCode, 0);
  EXPECT_EQ(d4top(d), cb.errorCode);  // refused until reset
  cb.errorCode = 0;
  EXPECT_EQ(d4top(d), 0);

  // An empty table is at its end at once.
  DATA4* empty = makeTable("empty.dbf", 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(d4top(empty), r4eof);
  EXPECT_EQ(d4eof(empty), 1);
}

TEST_F(CompatTableTest, EditsReachTheFileWhenTheTableMoves) {
  DATA4* d = makeTable("edit.dbf", 2);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d4go(d, 1), 0);
  // A change through the buffer pointer needs the changed mark.
  std::memcpy(f4ptr(d4field(d, "NAME")), "XX", 2);
  // The call answers the mark as it was before, hence 0, and then sets it. With -1 it only asks.
  EXPECT_EQ(d4changed(d, 1), 0);
  EXPECT_EQ(d4changed(d, -1), 1);
  // Leaving record 1 writes the marked buffer; the reopen below finds the XX there.
  ASSERT_EQ(d4go(d, 2), 0);
  d4delete(d);
  EXPECT_EQ(d4deleted(d), 1);
  // Here -1 stands for the current record, 2.
  ASSERT_EQ(d4write(d, -1), 0);
  // Only the record in the buffer may be written.
  EXPECT_LT(d4write(d, 1), 0);
  cb.errorCode = 0;
  ASSERT_EQ(d4close(d), 0);

  d = d4open(&cb, path("edit").c_str());
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d4go(d, 1), 0);
  EXPECT_STREQ(f4str(d4field(d, "NAME")), "XX        ");
  ASSERT_EQ(d4go(d, 2), 0);
  EXPECT_EQ(d4deleted(d), 1);
  d4recall(d);
  EXPECT_EQ(d4deleted(d), 0);
  // The recall has cleared the mark, so the record is deleted again to give the pack something to
  // remove.
  d4delete(d);
  ASSERT_EQ(d4pack(d), 0);
  EXPECT_EQ(d4recCount(d), 1);
}

TEST_F(CompatTableTest, ZapRemovesARangeOfRecords) {
  DATA4* d = makeTable("zap.dbf", 6);
  ASSERT_NE(d, nullptr);
  // Both ends of the range are included: records 3, 4 and 5 go, and R6 moves up to record 3.
  ASSERT_EQ(d4zap(d, 3, 5), 0);
  EXPECT_EQ(d4recCount(d), 3);
  std::vector<std::string> names;
  for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) names.push_back(f4str(d4field(d, "NAME")));
  EXPECT_EQ(names, (std::vector<std::string>{"R1        ", "R2        ", "R6        "}));
  // An end far past the last record is accepted and simply empties the table.
  ASSERT_EQ(d4zap(d, 1, 1000000000L), 0);
  EXPECT_EQ(d4recCount(d), 0);
}

TEST_F(CompatTableTest, CreateKeepsAnExistingFileWhileSafetyIsOn) {
  ASSERT_NE(makeTable("keep.dbf", 2), nullptr);
  // The table is closed first, so the refusal below comes from the file on disk and not from a
  // table still open.
  code4close(&cb);
  cb.errCreate = 0;
  EXPECT_EQ(d4create(&cb, path("keep.dbf").c_str(), kFields, nullptr), nullptr);
  EXPECT_EQ(cb.errorCode, r4noCreate);
  cb.errorCode = 0;
  // The refused create has left both records in place.
  DATA4* d = d4open(&cb, path("keep.dbf").c_str());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d4recCount(d), 2);
  d4close(d);

  // With safety off, the same create replaces the file by an empty table.
  cb.safety = 0;
  d = d4create(&cb, path("keep.dbf").c_str(), kFields, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d4recCount(d), 0);
}

TEST_F(CompatTableTest, FailedOpenIsQuietOnlyWithOpenErrorsOff) {
  cb.errOpen = 0;
  EXPECT_EQ(d4open(&cb, path("missing").c_str()), nullptr);
  EXPECT_EQ(cb.errorCode, r4noOpen);
  // From here a missing file gives a negative code, which blocks later calls, where r4noOpen only
  // reported the miss.
  cb.errOpen = 1;
  EXPECT_EQ(d4open(&cb, path("missing").c_str()), nullptr);
  const int code = cb.errorCode;
  EXPECT_LT(code, 0);
  // Nothing opens while the error is pending.
  EXPECT_EQ(makeTable("there.dbf", 1), nullptr);  // refused too
  EXPECT_EQ(code4dataCount(&cb), 0);
  cb.errorCode = 0;
  EXPECT_NE(makeTable("there.dbf", 1), nullptr);
}

TEST_F(CompatTableTest, FieldNamesThatDoNotExist) {
  DATA4* d = makeTable("f.dbf", 1);
  ASSERT_NE(d, nullptr);
  cb.errFieldName = 0;
  EXPECT_EQ(d4field(d, "NOPE"), nullptr);
  EXPECT_EQ(cb.errorCode, 0);
  cb.errFieldName = 1;
  EXPECT_EQ(d4field(d, "NOPE"), nullptr);
  EXPECT_EQ(cb.errorCode, e4fieldName);
  cb.errorCode = 0;
  // The table has seven fields, so 8 is the first number past the end.
  EXPECT_EQ(d4fieldJ(d, 8), nullptr);
  EXPECT_LT(cb.errorCode, 0);
}

TEST_F(CompatTableTest, OpenTablesByAliasAndInOpeningOrder) {
  ASSERT_NE(makeTable("FLO_MAST.DBF", 1), nullptr);
  ASSERT_NE(makeTable("aut_mast.dbf", 1), nullptr);
  ASSERT_NE(makeTable("SYS_MAST.dbf", 1), nullptr);
  // The alias is the file name in upper case without its extension, and the lookup ignores case.
  DATA4* aut = code4data(&cb, "Aut_Mast");
  ASSERT_NE(aut, nullptr);
  EXPECT_STREQ(d4alias(aut), "AUT_MAST");
  EXPECT_EQ(code4data(&cb, "NONE"), nullptr);

  std::vector<std::string> order;
  // A null table starts the walk, and each table then leads to the one opened after it until
  // nullptr ends it.
  for (DATA4* d = code4dataNext(&cb, nullptr); d; d = code4dataNext(&cb, d))
    order.push_back(d4alias(d));
  EXPECT_EQ(order, (std::vector<std::string>{"FLO_MAST", "AUT_MAST", "SYS_MAST"}));

  d4aliasSet(aut, "ORG");
  EXPECT_EQ(code4data(&cb, "org"), aut);
  d4close(aut);
  EXPECT_EQ(code4dataCount(&cb), 2);
  EXPECT_EQ(code4close(&cb), 0);
  EXPECT_EQ(code4dataCount(&cb), 0);
}

TEST_F(CompatTableTest, FieldListRoundTrip) {
  DATA4* d = makeTable("info.dbf", 0);
  ASSERT_NE(d, nullptr);
  // The caller owns this list and must release it with u4free, but not before the create below has
  // read it.
  FIELD4INFO* info = d4fieldInfo(d);
  ASSERT_NE(info, nullptr);
  int n = 0;
  for (; info[n].name; ++n) {
    EXPECT_STREQ(info[n].name, kFields[n].name);
    EXPECT_EQ(info[n].type, kFields[n].type);
    EXPECT_EQ(info[n].dec, kFields[n].dec);
    EXPECT_EQ(info[n].nulls, kFields[n].nulls);
  }
  EXPECT_EQ(n, 7);
  // The same list makes an equal table.
  DATA4* copy = d4create(&cb, path("copy.dbf").c_str(), info, nullptr);
  u4free(info);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(d4recWidth(copy), d4recWidth(d));
}

TEST_F(CompatTableTest, ClassInterface) {
  Data4 data;
  ASSERT_EQ(data.create(cb, path("cls.dbf").c_str(), kFields), 0);
  // A Field4 is bound by name or by number and before any record exists; it then reads whatever
  // record the buffer holds.
  Field4 name(data, "NAME");
  Field4 amount(data, 2);
  ASSERT_TRUE(name.isValid());
  ASSERT_EQ(data.appendStart(), 0);
  name.assign("abc");
  amount.assignDouble(7);
  ASSERT_EQ(data.append(), 0);
  ASSERT_EQ(data.top(), 0);
  EXPECT_STREQ(name.str(), "abc       ");
  EXPECT_EQ(name.len(), 10u);
  EXPECT_EQ(static_cast<long>(amount), 7);
  // Str4 operations write through to the record buffer and mark it changed.
  name.upper();
  EXPECT_EQ(d4changed(data, -1), 1);
  EXPECT_STREQ(name.str(), "ABC       ");
  // The copy stands for the same field of the table.
  Field4 copy = name;
  EXPECT_STREQ(copy.name(), "NAME");
  EXPECT_EQ(data.close(), 0);
}

TEST_F(CompatTableTest, LocksBetweenTwoInstancesOfOneProcess) {
  ASSERT_NE(makeTable("lock.dbf", 3), nullptr);
  Code4 other;
  // With one attempt a conflicting lock answers r4locked without being tried again.
  other.lockAttempts = 1;
  DATA4* mine = code4data(&cb, "LOCK");
  // Classic POSIX record locks do not conflict inside one process, so this checks that two
  // instances still shut each other out.
  DATA4* theirs = d4open(&other, path("lock.dbf").c_str());
  ASSERT_NE(theirs, nullptr);

  ASSERT_EQ(d4lock(mine, 2), 0);
  EXPECT_EQ(d4lock(theirs, 2), r4locked);
  // Locks are held per record: record 3 is free although record 2 is taken.
  EXPECT_EQ(d4lock(theirs, 3), 0);
  EXPECT_EQ(d4lockAll(theirs), r4locked);  // my record lock stands in the way
  ASSERT_EQ(d4unlock(mine), 0);
  EXPECT_EQ(d4lock(theirs, 2), 0);
  ASSERT_EQ(d4unlock(theirs), 0);

  // The append lock is separate from the record locks and conflicts in the same way.
  ASSERT_EQ(d4lockAppend(mine), 0);
  EXPECT_EQ(d4lockAppend(theirs), r4locked);
  // This releases the locks through the instance, without naming the table.
  EXPECT_EQ(code4unlock(&cb), 0);
  EXPECT_EQ(d4lockAppend(theirs), 0);
  EXPECT_EQ(d4lock(theirs, 0), e4parm);  // no record 0
  other.initUndo();
}

TEST_F(CompatTableTest, DenyWriteOpenExcludesWriters) {
  ASSERT_NE(makeTable("deny.dbf", 1), nullptr);
  // makeTable leaves the table open, and it must be closed before it can be opened again in the
  // other mode.
  code4close(&cb);
  Code4 other;
  other.errOpen = 0;
  // The mode is set before the open that is to use it.
  cb.accessMode = 1;
  DATA4* exclusive = d4open(&cb, path("deny.dbf").c_str());
  ASSERT_NE(exclusive, nullptr);
  EXPECT_EQ(d4open(&other, path("deny.dbf").c_str()), nullptr);
  EXPECT_EQ(other.errorCode, r4noOpen);
  d4close(exclusive);
  other.errorCode = 0;
  // The exclusion ends with the close, so the same open now succeeds.
  EXPECT_NE(d4open(&other, path("deny.dbf").c_str()), nullptr);
}

}  // namespace
