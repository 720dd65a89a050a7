// Tables we write are read by an independent reader (Debian's dbf_dump from
// libdbd-xbase-perl): header, fields, deleted records and memo texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "TableTestSupport.h"
#include "TempDir.h"
#include "xbase/Table.h"

namespace {

// One test builds a table with character, numeric, date, logical and memo fields, appends three
// records with the second marked deleted, and closes the table. It then runs dbf_dump twice
// through a shell, once for the header and once for the rows, and compares the captured standard
// output. If the pipe cannot be opened the helper returns an empty string, so the comparisons
// fail.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(TableInterop, DbfDumpReadsOurTables) {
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
    // The values are 0, -1.25 and -2.5. With i at 0 the product is negative zero, which must still
    // be dumped as plain 0.
    t->field(1).assignNumber(-1.25 * i);
    t->field(2).assign("20240229");
    t->field(3).assignLogical(i == 2);
    t->field(4).assignMemo(i == 0 ? std::string(300, 'm') : "memo " + std::to_string(i));
    if (i == 1) t->deleteRecord();
    ASSERT_EQ(t->append(), 0);
  }
  ASSERT_EQ(t->close(), 0);

  const std::string info = run("dbf_dump --info '" + dir.file("OURS.DBF") + "'");
  EXPECT_NE(info.find("Version:\t0x30"), std::string::npos) << info;
  EXPECT_NE(info.find("Num of records:\t3"), std::string::npos) << info;
  EXPECT_NE(info.find("NOTE            M       4"), std::string::npos) << info;
  const std::string rows = run("dbf_dump --fs '|' '" + dir.file("OURS.DBF") + "'");
  // The second record is missing here although the header counts three.
  EXPECT_EQ(rows, "\xA4\xA4\xB3\x5C|0|20240229|0|" + std::string(300, 'm') +
                      "\nthird|-2.5|20240229|1|memo 2\n");
}

}  // namespace
