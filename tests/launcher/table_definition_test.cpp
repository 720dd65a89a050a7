// The table routines create what is missing and nothing else.
#include <cstring>

#include "LauncherTestSupport.h"
#include "compat/Codes4.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/TableCheck.h"
#include "launcher/tables/TableRegistry.h"

namespace {

using launchertest::DataDirTest;
using launchertest::Field;
using launchertest::Row;

// One CodGeni serves the routines under test: it carries the engine and the folder in, and hands
// the opened table and tag back through data() and tag().
class TableRoutines : public DataDirTest {
 protected:
  TableRoutines() {
    object.setCode(&cb);
    object.setDirectory(data());
  }
  launcher::CodGeni object;
};

TEST_F(TableRoutines, EmptyFolderGetsEveryTableAsDefined) {
  for (const auto& def : launcher::systemTables()) {
    SCOPED_TRACE(def.name);
    // With flag 0 the routine leaves the table closed, so the test opens it itself to read what
    // was really written to disk.
    ASSERT_EQ(launcher::routineFor(def.name)(0, &object), 0);
    EXPECT_EQ(cb.accessMode, 0);
    ASSERT_TRUE(launcher::findFile(data(), std::string(def.name) + ".CDX"));
    DATA4* d = d4open(&cb, (data() / (std::string(def.name) + ".DBF")).string().c_str());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d4numFields(d), static_cast<int>(def.fields.size()));
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
      // d4fieldJ counts fields from 1, while the definition's vector counts from 0.
      FIELD4* f = d4fieldJ(d, static_cast<int>(i) + 1);
      EXPECT_STREQ(f4name(f), def.fields[i].name);
      EXPECT_EQ(f4type(f), def.fields[i].type);
      EXPECT_EQ(f4len(f), def.fields[i].width);
      EXPECT_EQ(f4decimals(f), 0);
    }
    INDEX4* index = i4open(d, nullptr);
    ASSERT_NE(index, nullptr);
    TAG4INFO* tags = i4tagInfo(index);
    std::size_t n = 0;
    for (; tags[n].name; ++n) {
      // Ends the test at a surplus tag before def.tags is read past its end. A missing tag ends
      // the loop early instead and is caught by the comparison of n after it.
      ASSERT_LT(n, def.tags.size());
      const auto& want = def.tags[n];
      EXPECT_STREQ(tags[n].name, want.name);
      EXPECT_STREQ(tags[n].expression, want.expression);
      if (want.filtered)
        EXPECT_STREQ(tags[n].filter, launcher::kNotDeletedFilter);
      else
        EXPECT_EQ(tags[n].filter, nullptr);
      EXPECT_EQ(tags[n].unique, want.unique) << tags[n].name;
      EXPECT_EQ(tags[n].descending, want.descending) << tags[n].name;
    }
    EXPECT_EQ(n, def.tags.size());
    u4free(tags);
    d4close(d);
  }
}

TEST_F(TableRoutines, DataFileWithoutIndexGetsOneAndKeepsItsRecords) {
  // Lower-case names, as another program may have written them.
  makeTable("ses_mast.dbf", {{"SES_NO", 'C', 4}, {"SES_NA", 'C', 10}},
            {{{{"SES_NO", "0002"}, {"SES_NA", "普渡"}}},
             {{{"SES_NO", "0001"}, {"SES_NA", "光明燈"}}, true}});
  const auto before = readRows("ses_mast.dbf");
  ASSERT_EQ(launcher::chk_ses(0, &object), 0);
  // The lower-case name must still be the sole data file: where file names are case-sensitive,
  // looking for just SES_MAST.DBF would miss it and create a second, empty table.
  EXPECT_EQ(launcher::findFiles(data(), "*.dbf"), std::vector<std::string>{"ses_mast.dbf"});
  ASSERT_EQ(launcher::findFiles(data(), "ses_mast.cdx").size(), 1u);
  const auto after = readRows("ses_mast.dbf");
  ASSERT_EQ(after.size(), before.size());
  // Rows are compared by position with their deleted flags, so a reordered, packed or undeleted
  // record fails the test.
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].values, before[i].values);
    EXPECT_EQ(after[i].deleted, before[i].deleted);
  }
}

// SES_NO is 2 wide here and 4 in the other tests. The bytes are taken after the first call because
// making the index can touch the data file, whose header marks that a production index exists; the
// second call then has nothing left to do.
TEST_F(TableRoutines, ExistingTableOfAnotherStructureIsLeftAlone) {
  makeTable("SES_MAST.DBF", {{"SES_NO", 'C', 2}}, {{{{"SES_NO", "01"}}}});
  ASSERT_EQ(launcher::chk_ses(0, &object), 0);
  const std::string dbf = launchertest::readFile(data() / "SES_MAST.DBF");
  ASSERT_EQ(launcher::chk_ses(0, &object), 0);
  EXPECT_EQ(launchertest::readFile(data() / "SES_MAST.DBF"), dbf);
}

TEST_F(TableRoutines, OpenFlagLeavesTheTableOpenWithItsFirstTag) {
  ASSERT_EQ(launcher::chk_rod(1, &object), 0);
  ASSERT_NE(object.data(), nullptr);
  ASSERT_NE(object.tag(), nullptr);
  EXPECT_STREQ(t4alias(object.tag()), "ROD_MAST");
  // The mode is back to shared although the table remains open deny-write: accessMode applies when
  // a file is opened and does not alter files already open.
  EXPECT_EQ(cb.accessMode, 0);
  // Held deny-write: a second writer is refused.
  Code4 other;
  hub::d0init(other);
  // Makes the refused open return null without an error report, and the single attempt below keeps
  // it from retrying.
  other.errOpen = 0;
  other.lockAttempts = 1;
  EXPECT_EQ(d4open(&other, (data() / "ROD_MAST.DBF").string().c_str()), nullptr);
  // Flag 1 passes the open table to the caller, who has to close it.
  d4close(object.data());
  code4initUndo(&other);
}

// An index that a crash or another program damaged is made anew from the
// definition, with the records kept.
TEST_F(TableRoutines, DamagedIndexIsMadeAgain) {
  // The records are stored in the opposite order of their keys. d4top therefore reaches "0001"
  // through the rebuilt tag, where the file's own order would give "0002".
  makeTable(
      "SES_MAST.DBF", {{"SES_NO", 'C', 4}, {"SES_NA", 'C', 10}},
      {{{{"SES_NO", "0002"}, {"SES_NA", "普渡"}}}, {{{"SES_NO", "0001"}, {"SES_NA", "光明燈"}}}});
  ASSERT_EQ(launcher::chk_ses(0, &object), 0);
  // Replaces the whole index with 1024 equal bytes, which cannot be read as an index.
  std::ofstream(data() / "SES_MAST.CDX", std::ios::binary | std::ios::trunc)
      << std::string(1024, '\x5A');
  ASSERT_EQ(launcher::chk_ses(1, &object), 0);
  ASSERT_NE(object.tag(), nullptr);
  EXPECT_EQ(d4top(object.data()), 0);
  EXPECT_STREQ(f4str(d4field(object.data(), "SES_NO")), "0001");
  d4close(object.data());
  EXPECT_EQ(readRows("SES_MAST.DBF").size(), 2u);
  // The engine's error code stays set until it is cleared, and later calls fail while it is, so
  // the routine must reset it after meeting the damaged file.
  EXPECT_EQ(cb.errorCode, 0);
}

TEST_F(TableRoutines, AFailedFinalOpenIsAFailure) {
  ASSERT_EQ(launcher::chk_ses(0, &object), 0);
  // An index the routine cannot use and must not replace (its tag names a
  // field the table lacks: another table's index) fails it; a damaged one
  // is made again instead.
  makeTable("OTHER.DBF", {{"ZZZ", 'C', 4}}, {});
  {
    DATA4* other = d4open(&cb, (data() / "OTHER.DBF").string().c_str());
    ASSERT_NE(other, nullptr);
    char tagName[] = "ZZZ";
    TAG4INFO tags[] = {{tagName, "ZZZ", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    ASSERT_NE(i4create(other, nullptr, tags), nullptr);
    // Closed before the copy so that the index file is completely written.
    d4close(other);
  }
  std::filesystem::copy_file(data() / "OTHER.CDX", data() / "SES_MAST.CDX",
                             std::filesystem::copy_options::overwrite_existing);
  // Stops d4open from opening the production index by itself, so the failure arises where the
  // index is opened separately.
  cb.autoOpen = 0;
  EXPECT_EQ(launcher::chk_ses(1, &object), -1);
  // A failed call must leave no table behind, and the access mode and error code must be as
  // before, so that the next table can be handled with the same engine.
  EXPECT_EQ(object.data(), nullptr);
  EXPECT_EQ(cb.accessMode, 0);
  EXPECT_EQ(cb.errorCode, 0);
}

// Needs no data folder, since registering stores names, paths and routines without opening a file;
// "/data" need not exist.
TEST(TableRegistry, KeepsTheFixedOrderAndCutsNames) {
  launcher::TableRegistry r;
  launcher::registerSystemTables(r, "/data");
  ASSERT_EQ(r.count(), 11);
  EXPECT_EQ(r.entries().front().name, "aut_mast");
  EXPECT_EQ(r.entries().front().prefix, "aut");
  EXPECT_EQ(r.entries()[2].routine, &launcher::chk_flo);
  EXPECT_EQ(r.entries().back().name, "sys_mast");
  EXPECT_EQ(r.entries().back().path, std::filesystem::path("/data"));
  // Ten letters are cut to eight, and the last argument becomes the entry's skip value. The null
  // routine is stored and not called here.
  r.AddTable(nullptr, "abcdefghij", 1);
  EXPECT_EQ(r.entries().back().name, "abcdefgh");
  EXPECT_EQ(r.entries().back().skip, 1);
}

// Without an open table the answer is -1. Past the last record, mode 0 still answers 0 and mode 1
// answers 1, so a caller has to pass 1 to learn of the end.
TEST_F(TableRoutines, AtEndByModeAndEngine) {
  launcher::CodGeni bare;
  EXPECT_EQ(bare.atEnd(1), -1);
  ASSERT_EQ(launcher::chk_ses(1, &object), 0);
  d4goEof(object.data());
  EXPECT_EQ(object.atEnd(0), 0);
  EXPECT_EQ(object.atEnd(1), 1);
  d4close(object.data());
}

}  // namespace
