// Our files read by Debian's independent readers (dbf_dump from
// libdbd-xbase-perl, python3-dbf), and their files read by us.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "RunCommand.h"
#include "TableTestSupport.h"
#include "TempDir.h"
#include "xbase/Date.h"
#include "xbase/Engine.h"
#include "xbase/Field.h"
#include "xbase/Table.h"

namespace {

// The probe and the scripts both run this interpreter, so a module found by the one is there for
// the other.
constexpr const char* kPython = "/usr/bin/python3";

// Only an exit status of 0 counts as present. The status starts at -1, so a run that never sets it
// reads as a missing tool.
bool haveTool(const std::string& check) {
  int status = -1;
  runCommand(check + " >/dev/null 2>&1", &status);
  return status == 0;
}

bool havePythonDbf() {
  return haveTool(std::string(kPython) + " -c 'import dbf'");
}

// A table with the types that independent readers understand, one row with
// Big5 text whose second byte is 0x5C, a blank row, and a deleted row.
void writeSample(const std::string& path) {
  xb::Engine engine;
  // The order matters: writeSample fills the fields by position, and both readers' expected rows
  // list the columns in this order.
  xb::Table* t = xb::Table::create(engine, path,
                                   {{"NAME", 'C', 12, 0},
                                    {"AMOUNT", 'N', 10, 2},
                                    {"BORN", 'D', 8, 0},
                                    {"OK", 'L', 1, 0},
                                    {"NOTE", 'M', 4, 0},
                                    {"CNT", 'I', 4, 0}});
  // ASSERT_* returns from the enclosing function, which must therefore be void. A failure here
  // ends writeSample, not the test that called it.
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->appendStart(), 0);
  // Seven bytes in a field of 12: two Big5 characters of two bytes each, then " ab". The rest is
  // padding.
  ASSERT_EQ(t->field(0).assign("\xA6\x5C\xA5\x40 ab"), 0);  // 吒世 ab
  ASSERT_EQ(t->field(1).assignNumber(-1234.5), 0);
  ASSERT_EQ(t->field(2).assignDate(xb::date::julianFromYmd(2020, 2, 29)), 0);
  ASSERT_EQ(t->field(3).assignLogical(true), 0);
  ASSERT_EQ(t->field(4).assignMemo(std::string(700, 'x') + " end"), 0);
  ASSERT_EQ(t->field(5).assignNumber(42), 0);
  ASSERT_EQ(t->append(), 0);
  // Nothing is assigned to this row, yet CNT reads back as 0 in both readers, while the other
  // fields read as empty.
  ASSERT_EQ(t->appendBlank(), 0);
  ASSERT_EQ(t->appendStart(), 0);
  ASSERT_EQ(t->field(0).assign("gone"), 0);
  ASSERT_EQ(t->field(4).assignMemo("short"), 0);
  ASSERT_EQ(t->append(), 0);
  // The mark is set on a row already appended, so write() has to follow to store it.
  ASSERT_EQ(t->deleteRecord(), 0);
  ASSERT_EQ(t->write(), 0);
  ASSERT_EQ(t->close(), 0);
}

}  // namespace

TEST(Interop, DbfDumpReadsOurTable) {
  if (!haveTool("command -v dbf_dump"))
    GTEST_SKIP() << "dbf_dump (libdbd-xbase-perl) not installed";
  TempDir dir;
  writeSample(dir.file("SAMPLE.DBF"));
  // The quotes keep the shell from taking the separator for a pipe.
  const std::string out = runCommand("dbf_dump --fs '|' '" + dir.file("SAMPLE.DBF") + "'");
  // dbf_dump drops the padding of NAME and the last zero of -1234.50, and prints true as 1. The
  // deleted third row is left out of the listing.
  const std::string expected = std::string("\xA6\x5C\xA5\x40 ab") + "|-1234.5|20200229|1|" +
                               std::string(700, 'x') + " end|42\n" + "|||||0\n";
  EXPECT_EQ(out, expected);
  // The deleted row is there too, marked.
  const std::string all = runCommand("dbf_dump --fs '|' --info '" + dir.file("SAMPLE.DBF") + "'");
  EXPECT_NE(all.find("Num of records:\t3"), std::string::npos) << all;
}

TEST(Interop, PythonDbfReadsOurTable) {
  if (!havePythonDbf()) GTEST_SKIP() << "python3-dbf not installed";
  TempDir dir;
  writeSample(dir.file("SAMPLE.DBF"));
  const std::string script = dir.file("read.py");
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before python runs it.
  std::ofstream(script) << "import dbf, sys\n"
                           "t = dbf.Table(sys.argv[1]); t.open()\n"
                           "print(t.codepage.name if hasattr(t.codepage,'name') else t.codepage)\n"
                           "for r in t:\n"
                           "  print(repr([dbf.is_deleted(r)] + [r[f] for f in t.field_names]))\n";
  const std::string out =
      runCommand(std::string(kPython) + " '" + script + "' '" + dir.file("SAMPLE.DBF") + "'");
  // Unlike dbf_dump, this reader keeps the padding and lists the deleted row. NAME shows five
  // characters and five spaces, which make 12 bytes in cp950.
  const std::string expected =
      "cp950\n"
      "[False, '吒世 ab     ', -1234.5, datetime.date(2020, 2, 29), True, '" +
      std::string(700, 'x') +
      " end', 42]\n"
      "[False, '            ', None, None, None, '', 0]\n"
      "[True, 'gone        ', None, None, None, 'short', 0]\n";
  EXPECT_EQ(out, expected);
}

TEST(Interop, WeReadTablesPythonDbfWrites) {
  if (!havePythonDbf()) GTEST_SKIP() << "python3-dbf not installed";
  // The FoxPro 2 (0xF5, ASCII memo pointers) and Visual FoxPro (0x30) forms.
  for (const char* kind : {"fp", "vfp"}) {
    SCOPED_TRACE(kind);
    // Each pass gets its own directory, so the second kind never meets the first one's THEIRS.DBF.
    TempDir dir;
    const std::string path = dir.file("THEIRS.DBF");
    const std::string script = dir.file("write.py");
    std::ofstream(script)
        << "import dbf, sys, datetime\n"
           "t = dbf.Table(sys.argv[1], 'NAME C(10); AMOUNT N(9,2); BORN D; OK L; NOTE M',\n"
           "              dbf_type=sys.argv[2], codepage='cp950')\n"
           "t.open(dbf.READ_WRITE)\n"
           "t.append(('\u5409\u7965', -3.25, datetime.date(1999, 12, 31), False, 'memo ' * 100))\n"
           "t.append(('b', 7, None, None, ''))\n"
           "dbf.delete(t[1])\n"
           "t.close()\n";
    int status = -1;
    runCommand(std::string(kPython) + " '" + script + "' '" + path + "' " + kind + " 2>&1",
               &status);
    ASSERT_EQ(status, 0);

    xb::Engine engine;
    xb::Table* t = xb::Table::open(engine, path);
    ASSERT_NE(t, nullptr) << xb::Engine::errorText(engine.errorCode());
    // The deleted row still counts.
    ASSERT_EQ(t->recordCount(), 2u);
    ASSERT_EQ(t->top(), 0);
    // Four Big5 bytes and six spaces fill the ten bytes of NAME; text() keeps the padding.
    EXPECT_EQ(t->field("NAME")->text(), "\xA6\x4E\xB2\xBB      ");  // 吉祥 in Big5
    EXPECT_DOUBLE_EQ(t->field("AMOUNT")->number(), -3.25);
    EXPECT_EQ(t->field("BORN")->julian(), xb::date::julianFromYmd(1999, 12, 31));
    EXPECT_FALSE(t->field("OK")->truth());
    std::string memo;
    ASSERT_EQ(t->field("NOTE")->memoText(memo), 0);
    // The expected memo is 500 bytes and ends in a space, so trimming the memo's end would fail
    // here.
    EXPECT_EQ(memo, [] {
      std::string s;
      for (int i = 0; i < 100; ++i) s += "memo ";
      return s;
    }());
    EXPECT_FALSE(t->deleted());
    // skip(1) stops on the deleted row instead of passing over it, which the next checks rely on.
    ASSERT_EQ(t->skip(1), 0);
    EXPECT_TRUE(t->deleted());
    EXPECT_DOUBLE_EQ(t->field("AMOUNT")->number(), 7.0);
    // A date written as None reads as day number 0.
    EXPECT_EQ(t->field("BORN")->julian(), 0);
  }
}

TEST(Interop, DbfDumpReadsDeletedRowsAndHeader) {
  if (!std::filesystem::exists("/usr/bin/dbf_dump")) GTEST_SKIP() << "dbf_dump not installed";
  TempDir dir;
  RecordingEngine engine;
  xb::Table* t = xb::Table::create(
      engine, dir.file("OURS.DBF"),
      {{"NAME", 'C', 10}, {"AMT", 'N', 8, 2}, {"DAY", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 4}});
  ASSERT_NE(t, nullptr);
  const char* names[] = {"\xA4\xA4\xB3\x5C", "second", "third"};
  for (int i = 0; i < 3; ++i) {
    t->appendStart();
    t->field(0).assign(names[i]);
    // Gives -0.0, -1.25 and -2.5. The first must come out as a plain 0 in the dump, without a
    // sign.
    t->field(1).assignNumber(-1.25 * i);
    t->field(2).assign("20240229");
    t->field(3).assignLogical(i == 2);
    t->field(4).assignMemo(i == 0 ? std::string(300, 'm') : "memo " + std::to_string(i));
    // Here the mark is set between appendStart() and append(), so the row is already deleted when
    // it is appended; writeSample marks its row afterwards.
    if (i == 1) t->deleteRecord();
    ASSERT_EQ(t->append(), 0);
  }
  ASSERT_EQ(t->close(), 0);

  const std::string info = runCommand("dbf_dump --info '" + dir.file("OURS.DBF") + "'");
  EXPECT_NE(info.find("Version:\t0x30"), std::string::npos) << info;
  // Three counts the deleted row, though the listing below shows only two.
  EXPECT_NE(info.find("Num of records:\t3"), std::string::npos) << info;
  EXPECT_NE(info.find("NOTE            M       4"), std::string::npos) << info;
  const std::string rows = runCommand("dbf_dump --fs '|' '" + dir.file("OURS.DBF") + "'");
  // "second" is missing because it was deleted. The first row's name ends in the byte 0x5C, a
  // backslash in ASCII, and must come through unchanged.
  EXPECT_EQ(rows, "\xA4\xA4\xB3\x5C|0|20240229|0|" + std::string(300, 'm') +
                      "\nthird|-2.5|20240229|1|memo 2\n");
}
