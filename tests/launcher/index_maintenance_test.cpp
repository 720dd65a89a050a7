// The index modes: delete, rebuild and list the tags of each table.
#include "LauncherChild.h"
#include "UpgradeFixture.h"
#include "launcher/tables/FileMaintenance.h"

namespace {

using launchertest::UpgradeTest;

// Each test starts from MEB_MAST as chk_meb makes it, index included, with one record added so
// that a lost or doubled row shows in the count.
class IndexMaintenance : public UpgradeTest {
 protected:
  IndexMaintenance() {
    launcher::CodGeni maker;
    maker.setCode(&cb);
    maker.setDirectory(data());
    EXPECT_EQ(launcher::chk_meb(0, &maker), 0);
    makeTableRows();
  }
  // Kept out of the constructor because the ASSERT macros return from the function, which a
  // constructor does not allow.
  void makeTableRows() {
    DATA4* d = d4open(&cb, (data() / "MEB_MAST.DBF").string().c_str());
    ASSERT_NE(d, nullptr);
    // The order matters: d4appendStart prepares a new record, d4blank clears its buffer, f4assign
    // fills the field, and d4append writes the result.
    ASSERT_EQ(d4appendStart(d, 0), 0);
    d4blank(d);
    f4assign(d4field(d, "FLO_NO"), "000001");
    ASSERT_EQ(d4append(d), 0);
    d4close(d);
  }
};

TEST_F(IndexMaintenance, ModeThreeDeletesRebuildsAndListsEveryTag) {
  ASSERT_EQ(run("meb_mast", "3"), 0) << pack.errorText();
  EXPECT_TRUE(progress.showed("REBUILDING......"));
  for (const char* tag : {"MEB_MAST", "MEB_ANCF", "MEB_FMEB"})
    EXPECT_TRUE(progress.showed(std::string(tag) + std::string(30, '.'))) << tag;
  EXPECT_TRUE(progress.showed("索引 ＯＫ！"));
  EXPECT_EQ(tagsOf("MEB_MAST.DBF"), definedTags("MEB_MAST"));
  EXPECT_EQ(readRows("MEB_MAST.DBF").size(), 1u);
  // Zero is the shared access mode. Leaving another value would make later opens on this engine
  // exclusive or deny-write.
  EXPECT_EQ(cb.accessMode, 0);
}

TEST_F(IndexMaintenance, ModeSixOnlyDeletes) {
  ASSERT_EQ(run("meb_mast", "6"), 0);
  EXPECT_FALSE(launcher::findFile(data(), "meb_mast.cdx"));
  EXPECT_TRUE(progress.showed("meb_mast..........刪除 ＯＫ！"));
  EXPECT_EQ(cb.accessMode, 0);
}

TEST_F(IndexMaintenance, OtherModeMakesAMissingIndexWithoutDeleting) {
  // Equal bytes before and after show that mode 4 kept the existing index. Mode 6 then deletes it,
  // so the second run in mode 4 has to make it.
  const std::string cdx = launchertest::readFile(*launcher::findFile(data(), "meb_mast.cdx"));
  ASSERT_EQ(run("meb_mast", "4"), 0);
  EXPECT_EQ(launchertest::readFile(*launcher::findFile(data(), "meb_mast.cdx")), cdx);
  ASSERT_EQ(run("meb_mast", "6"), 0);
  ASSERT_EQ(run("meb_mast", "4"), 0);
  EXPECT_EQ(tagsOf("MEB_MAST.DBF"), definedTags("MEB_MAST"));
}

TEST_F(IndexMaintenance, TableThatCannotBeHadIsAFailureNotAnOk) {
  // The holder is a second process with the table open shared, and "ready" is awaited so that the
  // table is held before the run starts.
  launchertest::LauncherChild child({"hold", (data() / "MEB_MAST.DBF").string()});
  ASSERT_EQ(child.line(), "ready");
  EXPECT_EQ(run("meb_mast", "3"), -1);
  EXPECT_NE(pack.errorText().find("meb_mast"), std::string::npos);
  EXPECT_FALSE(progress.showed("索引 ＯＫ！"));
  EXPECT_EQ(cb.accessMode, 0);
}

TEST_F(IndexMaintenance, CancelDuringTheListingIsKept) {
  // The cancel comes at the first poll. The run still returns 0, so a caller has to ask
  // cancelled() to tell it from a full run.
  progress.cancelAtPoll = 1;
  ASSERT_EQ(run("meb_mast", "3"), 0);
  EXPECT_TRUE(pack.cancelled());
}

// The run over the registry: the index jobs and the upgrade after deleting
// each index.
TEST_F(IndexMaintenance, RegistryRunsRebuildEveryIndex) {
  launcher::TableRegistry registry;
  launcher::registerSystemTables(registry, data());
  launchertest::ProgressLog log;
  // The three jobs work in turn on the same folder. At the first one MEB_MAST is the only table
  // there, so that job must also create the others; the later two find them in place.
  for (auto job : {launcher::MaintenanceJob::UpgradeAndReindex, launcher::MaintenanceJob::Reindex,
                   launcher::MaintenanceJob::CheckIndexes}) {
    SCOPED_TRACE(static_cast<int>(job));
    launcher::FileMaintenance m(registry, data(), log.maker());
    m.setPause([](int) {});
    const auto out = m.run(job);
    EXPECT_TRUE(out.failures.empty());
    for (const auto& def : launcher::systemTables())
      EXPECT_EQ(tagsOf(launcher::findFile(data(), std::string(def.name) + ".dbf")->filename()),
                definedTags(def.name));
    EXPECT_EQ(readRows("MEB_MAST.DBF").size(), 1u);
  }
}

}  // namespace
