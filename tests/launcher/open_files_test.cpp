// The open-files test: every table deny-write in turn, and the left-over
// work files of a stopped upgrade.
#include "LauncherChild.h"
#include "LauncherTestSupport.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/MaintenanceLock.h"
#include "launcher/tables/OpenFilesTest.h"

namespace {

class OpenFiles : public launchertest::DataDirTest {
 protected:
  OpenFiles() { launcher::registerSystemTables(registry, data()); }

  // Passing no pointer runs the same test without asking for the name of the failing table.
  int test(std::string* failed = nullptr) {
    return launcher::TestOpenFiles(registry, data(), log.maker(), failed);
  }
  // The content is no valid table; a single byte is enough where a test looks at file names.
  void touch(const std::string& name) { std::ofstream(data() / name) << "x"; }

  launcher::TableRegistry registry;
  launchertest::ProgressLog log;
  hubtest::ScriptedHost host;
};

TEST_F(OpenFiles, EmptyDataDirectoryPassesWithoutASstep) {
  EXPECT_EQ(test(), 0);
  EXPECT_EQ(log.progress.steps, 0);
  // The range is set up although nothing is stepped: eleven tables at ten units each, starting
  // from 1, end at 111.
  EXPECT_EQ(log.progress.upper, 111);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(log.captions, std::vector<int>{launcher::kCaptionOpenTest});
}

// Any opener is found, also one that only reads.
class OpenFilesHeld : public OpenFiles, public testing::WithParamInterface<const char*> {};

// The values are the child's own commands, so the test below runs once against a shared opener and
// once against a read-only one.
INSTANTIATE_TEST_SUITE_P(Openers, OpenFilesHeld, testing::Values("hold", "read"));

// AUT_MAST comes before FLO_MAST in the registry and passes, which accounts for the single step;
// the test then stops at FLO_MAST without stepping for it.
TEST_P(OpenFilesHeld, TableHeldByAnotherProgramFailsAndIsNamed) {
  makeTable("AUT_MAST.DBF", {{"AUT_NO", 'C', 3}}, {});
  makeTable("FLO_MAST.DBF", {{"FLO_NO", 'C', 6}}, {});
  launchertest::LauncherChild child({GetParam(), (data() / "FLO_MAST.DBF").string()});
  ASSERT_EQ(child.line(), "ready");
  std::string failed;
  EXPECT_EQ(test(&failed), -1);
  EXPECT_EQ(failed, "FLO_MAST.DBF");
  EXPECT_EQ(log.progress.steps, 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("開檔測試失敗"), std::string::npos);
  EXPECT_NE(host.boxes[0].text.find("FLO_MAST.DBF"), std::string::npos);
  EXPECT_EQ(host.boxes[0].icon, hub::BoxIcon::Stop);
  // Passing after the release shows that the other opener caused the failure, not the table
  // itself.
  child.release();
  EXPECT_EQ(test(), 0);
}

// The names that go have "#", three letters and four digits, in either case; "#notes.txt" and
// "#long-name.dbf" do not fit and stay. Files of one work table are treated together: while
// #ses5678.dbf is held, its index and journal stay too, and after the release all three go.
TEST_F(OpenFiles, OnlyOurUnheldWorkFilesAreRemoved) {
  for (const char* f : {"#flo1234.dbf", "#FLO1234.CDX", "#notes.txt", "#long-name.dbf"}) touch(f);
  makeTable("#ses5678.dbf", {{"SES_NO", 'C', 4}}, {});
  touch("#ses5678.cdx");
  touch("#ses5678.jnl");  // the journal an earlier writer left
  launchertest::LauncherChild child({"hold", (data() / "#ses5678.dbf").string()});
  ASSERT_EQ(child.line(), "ready");
  EXPECT_EQ(test(), 0);
  // The held table keeps its journal while it is open.
  EXPECT_EQ(launcher::findFiles(data(), "#*"),
            (std::vector<std::string>{"#long-name.dbf", "#notes.txt", "#ses5678.cdx",
                                      "#ses5678.dbf", "#ses5678.jnl"}));
  child.release();
  EXPECT_EQ(test(), 0);
  EXPECT_EQ(launcher::findFiles(data(), "#*"),
            (std::vector<std::string>{"#long-name.dbf", "#notes.txt"}));
}

// The same name is removed in the test above, so here it is the held lock that keeps it. The open
// test itself still passes with 0, as the lock blocks the clean-up and not the check of the
// tables.
TEST_F(OpenFiles, NoWorkFileGoesWhileAMaintenanceRunIsUnderWay) {
  std::filesystem::create_directory(data() / "TEMP");
  touch("#flo1234.dbf");
  launcher::MaintenanceLock run(data());
  ASSERT_TRUE(run.held());
  EXPECT_EQ(test(), 0);
  EXPECT_TRUE(launcher::findFile(data(), "#flo1234.dbf"));
}

}  // namespace
