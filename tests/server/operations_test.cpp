// Every table call through the server answers as the same call on the local
// engine: the same program runs on a local copy and through the server, and
// each answer, position and record buffer is compared.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "ServerProcess.h"
#include "ServerTables.h"
#include "compat/Expr4.h"
#include "remote/RemoteLink.h"

namespace {

namespace fs = std::filesystem;
using srvtest::nameOf;

// What one step leaves behind, taken in the same way from both engines. The record is the whole
// raw buffer, deletion mark included, so a difference in a flag or a memo reference counts as well
// as one in a text.
struct State {
  int rc;
  long recno;
  int eof;
  int bof;
  int error;
  std::string record;
  long count;
};

State stateOf(DATA4* d, int rc) {
  // Braces fix the order of evaluation from left to right. Reading the error code also sets it
  // back to 0, so an error raised by one step is not reported again by the next.
  State s{rc,
          d4recNo(d),
          d4eof(d),
          d4bof(d),
          code4errorCode(d->codeBase, 0),
          std::string(d4record(d), d4recWidth(d)),
          d4recCount(d)};
  return s;
}

// One call or short sequence to run on either engine. Its answer becomes the rc that is compared,
// and its text names the step when a comparison fails.
struct Step {
  const char* what;
  std::function<int(DATA4*)> run;
};

// A null tag name selects natural record order. The answer is 0, so adding it to another call's
// result leaves that result as it was.
int select(DATA4* d, const char* tag) {
  d4tagSelect(d, tag ? d4tag(d, tag) : nullptr);
  return 0;
}

// Changes the record buffer only. The value reaches the table with a later write or flush, or when
// a step moves to another record.
int assign(DATA4* d, const char* field, const std::string& value) {
  return f4assign(d4field(d, field), value.c_str());
}

// The steps form one sequence: each starts from the position, tag, locks and data the previous one
// left, so adding or moving one changes what the later ones meet. The record count goes from 60 to
// 62 with the two appends, to 56 after the zap and to 54 after the pack.
const std::vector<Step>& program() {
  static const std::vector<Step> steps = {
      {"natural top", [](DATA4* d) { return select(d, nullptr) + d4top(d); }},
      {"skip 1", [](DATA4* d) { return d4skip(d, 1); }},
      {"skip 5", [](DATA4* d) { return d4skip(d, 5); }},
      {"skip -3", [](DATA4* d) { return d4skip(d, -3); }},
      {"bottom", [](DATA4* d) { return d4bottom(d); }},
      {"skip past the end", [](DATA4* d) { return d4skip(d, 1); }},
      {"skip back from eof", [](DATA4* d) { return d4skip(d, -1); }},
      {"go 10", [](DATA4* d) { return d4go(d, 10); }},
      {"go past the file", [](DATA4* d) { return d4go(d, 999); }},
      {"tag NAME top", [](DATA4* d) { return select(d, "NAME") + d4top(d); }},
      {"walk 30",
       [](DATA4* d) {
         int rc = 0;
         // From the first of 60 keys, 30 skips end on the 31st without meeting the end.
         for (int i = 0; i < 30 && rc == 0; ++i) rc = d4skip(d, 1);
         return rc;
       }},
      {"walk back 40",
       [](DATA4* d) {
         int rc = 0;
         // The walk starts on the 31st key, so 30 skips reach the first one and the next runs into
         // the beginning of the file, which ends the loop before 40.
         for (int i = 0; i < 40 && rc == 0; ++i) rc = d4skip(d, -1);
         return rc;
       }},
      {"skip before the first", [](DATA4* d) { return d4skip(d, -1); }},
      {"seek found", [](DATA4* d) { return d4seek(d, nameOf(37 * 5 % 1000).c_str()); }},
      {"seek after", [](DATA4* d) { return d4seek(d, "N0001X"); }},
      {"seek past all", [](DATA4* d) { return d4seek(d, "ZZZ"); }},
      {"seek bytes", [](DATA4* d) { return d4seekN(d, "N01", 3); }},
      {"position set", [](DATA4* d) { return d4positionSet(d, 0.5); }},
      {"position", [](DATA4* d) { return static_cast<int>(d4position(d) * 1000); }},
      {"tag AGE seek number", [](DATA4* d) { return select(d, "AGE") + d4seekDouble(d, 30); }},
      {"tag AGE bottom", [](DATA4* d) { return d4bottom(d); }},
      {"change then move",
       [](DATA4* d) {
         // No write is asked for here: the skip itself has to store the changed record. The next
         // step proves it by seeking the new name through the tag.
         d4go(d, 5);
         assign(d, "NAME", "CHANGED");
         return d4skip(d, 1);
       }},
      {"changed one found", [](DATA4* d) { return select(d, "NAME") + d4seek(d, "CHANGED"); }},
      {"append",
       [](DATA4* d) {
         d4appendStart(d, 0);
         assign(d, "NAME", "APPENDED");
         assign(d, "AGE", "77");
         f4memoAssign(d4field(d, "NOTE"), "a memo of the append");
         return d4append(d);
       }},
      {"append blank", [](DATA4* d) { return d4appendBlank(d); }},
      {"append started then dropped",
       [](DATA4* d) {
         // The append is never completed, so the compared record count shows whether moving away
         // stored anything.
         d4appendStart(d, 0);
         assign(d, "NAME", "DROPPED");
         return d4go(d, 2);
       }},
      {"delete",
       [](DATA4* d) {
         d4go(d, 7);
         d4delete(d);
         return d4write(d, -1);
       }},
      {"filtered tag leaves it out",
       [](DATA4* d) {
         select(d, "KEPT");
         // With 62 records and only record 7 deleted, the filtered tag should give 61.
         int n = 0;
         for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) ++n;
         return n;
       }},
      {"recall",
       [](DATA4* d) {
         // Going by record number reaches record 7 although the selected tag leaves it out. Flush
         // stores the recall here, where the delete used write.
         d4go(d, 7);
         d4recall(d);
         return d4flush(d);
       }},
      {"memo changed and read",
       [](DATA4* d) {
         // Record 14 has a memo because 14 is a multiple of 7. Moving off it and back makes the
         // engine store the new text and fetch it again, so the answer does not rest on the text
         // just assigned; 0 means equal.
         d4go(d, 14);
         f4memoAssign(d4field(d, "NOTE"), "new note");
         d4skip(d, 1);
         d4go(d, 14);
         return std::strcmp(f4memoStr(d4field(d, "NOTE")), "new note");
       }},
      {"memo length",
       [](DATA4* d) {
         // Record 21 still holds "note of N0021", which is 13 bytes.
         d4go(d, 21);
         return static_cast<int>(f4memoLen(d4field(d, "NOTE")));
       }},
      {"refresh drops a change",
       [](DATA4* d) {
         d4go(d, 3);
         assign(d, "NAME", "NOT KEPT");
         return d4refresh(d);
       }},
      {"blank and write",
       [](DATA4* d) {
         d4go(d, 4);
         d4blank(d);
         return d4write(d, -1);
       }},
      {"write another record refused", [](DATA4* d) { return d4write(d, 9); }},
      {"lock record", [](DATA4* d) { return d4lock(d, 3); }},
      {"lock all", [](DATA4* d) { return d4lockAll(d); }},
      {"lock append", [](DATA4* d) { return d4lockAppend(d); }},
      {"unlock", [](DATA4* d) { return d4unlock(d); }},
      {"seek without tag", [](DATA4* d) { return select(d, nullptr) + d4seek(d, "N"); }},
      {"zap a range",
       [](DATA4* d) {
         // Removing records 40 to 45 renumbers those behind them, but the low record numbers used
         // by later steps stay the same.
         d4lockAll(d);
         return d4zap(d, 40, 45);
       }},
      {"pack",
       [](DATA4* d) {
         d4go(d, 8);
         d4delete(d);
         // Moving on stores the deletion mark of record 8; the flush below does the same for
         // record 9, so the pack finds both.
         d4go(d, 9);
         d4delete(d);
         d4flush(d);
         return d4pack(d);
       }},
      {"memo compress", [](DATA4* d) { return d4memoCompress(d); }},
      {"reindex", [](DATA4* d) { return d4reindex(d); }},
      {"walk after the rebuild",
       [](DATA4* d) {
         select(d, "NAME");
         int n = 0;
         for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) ++n;
         return n;
       }},
      {"expression on the record",
       [](DATA4* d) {
         // Record 6 is untouched by the earlier steps and has no memo, so the value is 6 * 1000 +
         // 6 + 0 = 6006.
         d4go(d, 6);
         EXPR4* e = expr4parse(d, "RECNO() * 1000 + AGE + LEN(TRIM(NOTE))");
         const int v = static_cast<int>(expr4double(e));
         expr4free(e);
         return v;
       }},
  };
  return steps;
}

TEST(ServerOperations, EveryCallAnswersAsOnTheLocalEngine) {
  srvtest::ServerFixture f;
  const std::string local = f.dir().file("local");
  fs::create_directory(local);
  // The table is made once and its three files copied, so both engines start from identical bytes,
  // memo blocks and index included.
  srvtest::makePeople(local, 60);
  for (const char* name : {"PEOPLE.dbf", "PEOPLE.cdx", "PEOPLE.fpt"})
    fs::copy_file(local + "/" + name, f.file(name));

  Code4 own;
  // Some steps are meant to fail, so errors must come back as codes to compare.
  own.errOff = 1;
  own.accessMode = 1;  // as the remote open, alone on its copy
  DATA4* mine = d4open(&own, (local + "/PEOPLE").c_str());
  ASSERT_NE(mine, nullptr);
  int rc = 0;
  CODE4* cb = f.connect(&rc);
  ASSERT_EQ(rc, 0);
  // The mode must be set before the open that uses it; zap, pack and reindex later in the program
  // need the table exclusively.
  cb->accessMode = 1;
  DATA4* theirs = d4open(cb, "people");
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(std::string(d4alias(theirs)), d4alias(mine));
  EXPECT_EQ(fs::path(d4fileName(theirs)).parent_path(), fs::path(f.data()));

  for (const Step& step : program()) {
    // Each step finishes on the local copy before it runs through the server. Once the two differ,
    // later steps may differ only as a consequence, so the first failure reported is the one to
    // look at.
    const State a = stateOf(mine, step.run(mine));
    const State b = stateOf(theirs, step.run(theirs));
    EXPECT_EQ(b.rc, a.rc) << step.what;
    EXPECT_EQ(b.recno, a.recno) << step.what;
    EXPECT_EQ(b.eof, a.eof) << step.what;
    EXPECT_EQ(b.bof, a.bof) << step.what;
    EXPECT_EQ(b.error, a.error) << step.what;
    EXPECT_EQ(b.record, a.record) << step.what;
    EXPECT_EQ(b.count, a.count) << step.what;
  }
  // Both exclusive opens must end before the files can be opened again below, where the local
  // engine reads the server's copy directly from disk.
  d4close(mine);
  d4close(theirs);
  code4initUndo(cb);

  // The two copies hold the same records and memos.
  Code4 check;
  Data4 a(check, (local + "/PEOPLE").c_str());
  Data4 b(check, f.file("PEOPLE").c_str());
  ASSERT_EQ(a.recCount(), b.recCount());
  for (long r = 1; r <= a.recCount(); ++r) {
    a.go(r);
    b.go(r);
    EXPECT_EQ(std::string(a.record(), a.recWidth()), std::string(b.record(), b.recWidth())) << r;
    EXPECT_STREQ(f4memoStr(d4field(a, "NOTE")), f4memoStr(d4field(b, "NOTE"))) << r;
  }
}

// A walk reads ahead: 1,000 records cost a few dozen round trips, and a
// record this client changes is seen changed by its next walk.
TEST(ServerOperations, AWalkReadsAheadAndSeesItsOwnChanges) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 1000);
  int rc = 0;
  CODE4* cb = f.connect(&rc);
  ASSERT_EQ(rc, 0);
  DATA4* d = d4open(cb, "PEOPLE");
  ASSERT_NE(d, nullptr);
  d4tagSelect(d, d4tag(d, "NAME"));
  // Counted from here, so connecting, opening and choosing the tag are left out. One request per
  // skip would cost about 1,000; the limit of 20 needs 50 or more records a request on average.
  const auto before = cb->remote->requests();
  long n = 0;
  for (int r = d4top(d); r == 0; r = d4skip(d, 1)) ++n;
  const auto trips = cb->remote->requests() - before;
  EXPECT_EQ(n, 1000);
  EXPECT_LE(trips, 20u);

  d4top(d);
  d4skip(d, 1);  // the walk's block is read
  // The 1,000 names are N0000 to N0999, each used once, so this is N0001 in record 973. Renamed to
  // N0000 it ties with record 1000, and equal keys stand in record order, which puts 973 first. A
  // walk still using the old block would start at 1000.
  const long second = d4recNo(d);
  d4go(d, second);
  assign(d, "NAME", "N0000");  // now first in the order
  d4flush(d);
  d4top(d);
  EXPECT_EQ(d4recNo(d), second);
  d4skip(d, 1);
  EXPECT_NE(d4recNo(d), second);
  code4initUndo(cb);
}

}  // namespace

namespace {

// Index files other than the production index, made and attached through
// the server: their names are the server's, their tags order the table.
TEST(ServerOperations, IndexFilesAreMadeOpenedAndClosedOnTheServer) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 50);
  int rc = 0;
  CODE4* cb = f.connect(&rc);
  ASSERT_EQ(rc, 0);
  DATA4* d = d4open(cb, "PEOPLE");
  ASSERT_NE(d, nullptr);
  TAG4INFO byAge[] = {{const_cast<char*>("BYAGE"), "AGE", nullptr, 0, 0},
                      {nullptr, nullptr, nullptr, 0, 0}};
  INDEX4* made = i4create(d, "BYAGE.IDX", byAge);
  ASSERT_NE(made, nullptr) << code4errorCode(cb, 0);
  // The client gave a bare name; the file is made in the server's data folder, which the test can
  // look into because both run on one machine.
  EXPECT_EQ(fs::path(i4fileName(made)), fs::path(f.file("BYAGE.IDX")));
  EXPECT_TRUE(fs::exists(f.file("BYAGE.IDX")));
  EXPECT_STREQ(t4expr(i4tag(made, "BYAGE")), "AGE");
  EXPECT_EQ(i4close(made), 0);
  // Closing the index file takes its tag away from the table. The failed lookup may leave an error
  // code, so it is cleared before the next calls.
  EXPECT_EQ(d4tag(d, "BYAGE"), nullptr);
  code4errorCode(cb, 0);

  // The lower-case name must find the file created in upper case.
  INDEX4* opened = i4open(d, "byage.idx");
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(i4reindex(opened), 0);
  d4tagSelect(d, d4tag(d, "BYAGE"));
  // Ages run from 1 to 50 here, so 30 is an exact match.
  ASSERT_EQ(d4seekDouble(d, 30), 0);
  EXPECT_EQ(f4long(d4field(d, "AGE")), 30);
  // Starts below the smallest age, so the first record cannot count as out of order.
  long last = -1;
  int ordered = 1;
  for (int r = d4top(d); r == 0; r = d4skip(d, 1)) {
    if (f4long(d4field(d, "AGE")) < last) ordered = 0;
    last = f4long(d4field(d, "AGE"));
  }
  EXPECT_EQ(ordered, 1);
  // A name that leads out of the data folder must give no index and a negative error code.
  EXPECT_EQ(i4open(d, "../BYAGE.IDX"), nullptr);
  EXPECT_LT(code4errorCode(cb, 0), 0);
  code4initUndo(cb);
}

}  // namespace
