// A whole maintenance run: every table, the SYS_MAST writers, and what a
// failure anywhere leaves behind.
#include <cstring>

#include "LauncherChild.h"
#include "LauncherTestSupport.h"
#include "hublib/Globals.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/FileMaintenance.h"
#include "launcher/tables/MaintenanceLock.h"
#include "launcher/tables/SysMastWriters.h"

namespace {

using launchertest::Field;
using launchertest::Row;

class MaintenanceRun : public launchertest::DataDirTest {
 protected:
  MaintenanceRun() {
    launcher::registerSystemTables(registry, data());
    hub::setGlobal(hub::version_no, "2.002");
    hub::setGlobal(hub::private_no, "00003");
    hub::setGlobal(hub::cus_str, hubtest::cp("松濤宮"));
  }
  ~MaintenanceRun() override {
    hub::setGlobal(hub::version_no, "");
    hub::setGlobal(hub::private_no, "");
    hub::setGlobal(hub::cus_str, "");
  }

  launcher::MaintenanceOutcome run(launcher::MaintenanceJob job = launcher::MaintenanceJob::Upgrade,
                                   launcher::UpgradeFaults* faults = nullptr) {
    launcher::FileMaintenance m(registry, data(), log.maker());
    m.setFaults(faults);
    m.setPause([](int) {});
    return m.run(job);
  }

  // SES_MAST in an older structure, without SES_NA.
  void makeOldSesMast() {
    makeTable("ses_mast.dbf", {{"SES_NO", 'C', 4}},
              {{{{"SES_NO", "0001"}}},
               {{{"SES_NO", "0002"}}, true},
               {{{"SES_NO", "0003"}}},
               {{{"SES_NO", "0004"}}},
               {{{"SES_NO", "0005"}}}});
  }

  // Record "001" of SYS_MAST; empty values when there is none.
  std::map<std::string, std::string> sys001() {
    const auto file = launcher::findFile(data(), "SYS_MAST.DBF");
    if (!file) return {};
    for (const auto& r : readRows(file->filename().string()))
      if (r.values.at("SEQ_NO") == "001" && !r.deleted) return r.values;
    return {};
  }

  bool lastBoxSays(const std::string& text) const {
    return !host.boxes.empty() && host.boxes.back().text.find(text) != std::string::npos;
  }

  launcher::TableRegistry registry;
  launchertest::ProgressLog log;
  hubtest::ScriptedHost host;
};

TEST_F(MaintenanceRun, FirstRunCreatesEveryTableAndStampsTheVersion) {
  const auto out = run();
  ASSERT_TRUE(out.started);
  EXPECT_TRUE(out.failures.empty()) << out.failures.front();
  EXPECT_TRUE(out.versionWritten);
  for (const auto& def : launcher::systemTables()) {
    EXPECT_TRUE(launcher::findFile(data(), std::string(def.name) + ".dbf")) << def.name;
    EXPECT_TRUE(launcher::findFile(data(), std::string(def.name) + ".cdx")) << def.name;
  }
  const auto sys = sys001();
  EXPECT_EQ(sys.at("ELS_VER"), "2.002");
  EXPECT_EQ(sys.at("PRI_VER"), "00003");
  EXPECT_EQ(sys.at("CUS_STR"), "松濤宮");
  EXPECT_EQ(sys.at("PAGE_HDR"), "97年度光明燈報名單");
  EXPECT_EQ(sys.at("PAGE_FTR"), "松濤宮，詳背面說明。");
  EXPECT_EQ(log.captions,
            (std::vector<int>{launcher::kCaptionOpenTest, launcher::kCaptionUpgrade}));
  EXPECT_EQ(log.progress.upper, 111);
  EXPECT_EQ(log.progress.pos, 111);  // the last table fills the bar
  EXPECT_TRUE(lastBoxSays("作業完成!"));
}

TEST_F(MaintenanceRun, ExistingRecordKeepsItsTextsAndGetsTheVersion) {
  makeTable("SYS_MAST.DBF",
            {{"SEQ_NO", 'C', 3},
             {"BAK_PATH", 'C', 30},
             {"ELS_VER", 'C', 5},
             {"CUS_STR", 'C', 30},
             {"PRI_VER", 'C', 5},
             {"PAGE_HDR", 'C', 40},
             {"PAGE_FTR", 'C', 40},
             {"QOR_ADDR", 'C', 50}},
            {{{{"SEQ_NO", "001"},
               {"ELS_VER", "2.001"},
               {"PAGE_HDR", "自訂表頭"},
               {"BAK_PATH", "D:/BAK"}}}});
  ASSERT_TRUE(run().versionWritten);
  const auto sys = sys001();
  EXPECT_EQ(sys.at("ELS_VER"), "2.002");
  EXPECT_EQ(sys.at("PAGE_HDR"), "自訂表頭");
  EXPECT_EQ(sys.at("PAGE_FTR"), "松濤宮，詳背面說明。");
  EXPECT_EQ(sys.at("BAK_PATH"), "D:/BAK");
  EXPECT_EQ(readRows("SYS_MAST.DBF").size(), 1u);
}

// Whether the names are due is read before the upgrade builds any index:
// old data without SYS_MAST's index is looked through record by record.
TEST_F(MaintenanceRun, NamesAreDueByTheVersionWithOrWithoutSysMastsIndex) {
  struct Case {
    const char* version;
    bool indexed;
    int due;
  };
  for (const Case& c : {Case{"1.900", false, 1}, Case{"2.000", false, 0}, Case{"1.900", true, 1},
                        Case{"2.001", true, 0}}) {
    SCOPED_TRACE(std::string(c.version) + (c.indexed ? " indexed" : ""));
    for (const auto& f : launcher::findFiles(data(), "*.*")) std::filesystem::remove(data() / f);
    // Record 001 after another one, so a look at the first record only fails.
    makeTable("SYS_MAST.DBF", {{"SEQ_NO", 'C', 3}, {"ELS_VER", 'C', 5}},
              {{{{"SEQ_NO", "002"}, {"ELS_VER", "2.005"}}},
               {{{"SEQ_NO", "001"}, {"ELS_VER", c.version}}}});
    if (c.indexed) {
      DATA4* d = d4open(&cb, (data() / "SYS_MAST.DBF").string().c_str());
      ASSERT_NE(d, nullptr);
      char tagName[] = "SYS_MAST";
      TAG4INFO tags[] = {{tagName, "SEQ_NO", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
      ASSERT_NE(i4create(d, nullptr, tags), nullptr);
      ASSERT_EQ(d4close(d), 0);
    }
    std::string error;
    EXPECT_EQ(launcher::FloNa5Due(data(), error), c.due) << error;
  }
}

// Filled during a copy of FLO_MAST, before its tags are built, both when
// FLO_MAST keeps its structure and when it lacks its last field, FLO_NA5.
TEST_F(MaintenanceRun, AnsiNameIsFilledOnlyForDataBeforeVersion2) {
  struct Case {
    const char* version;
    std::string expectedNa5;
    bool rebuilt;
  };
  for (const Case& c :
       {Case{"1.900", "林小美", false}, Case{"     ", "林小美", false}, Case{"2.000", "", false},
        Case{"1.900", "林小美", true}, Case{"2.000", "", true}}) {
    SCOPED_TRACE(std::string(c.version) + (c.rebuilt ? " rebuilt" : ""));
    for (const auto& f : launcher::findFiles(data(), "*.*")) std::filesystem::remove(data() / f);
    makeTable("SYS_MAST.DBF",
              {{"SEQ_NO", 'C', 3},
               {"BAK_PATH", 'C', 30},
               {"ELS_VER", 'C', 5},
               {"CUS_STR", 'C', 30},
               {"PRI_VER", 'C', 5},
               {"PAGE_HDR", 'C', 40},
               {"PAGE_FTR", 'C', 40},
               {"QOR_ADDR", 'C', 50}},
              {{{{"SEQ_NO", "001"}, {"ELS_VER", c.version}}}});
    std::vector<Field> flo;
    for (const auto& f : launcher::findDefinition("FLO_MAST")->fields)
      flo.push_back({f.name, f.type, f.width});
    if (c.rebuilt) flo.pop_back();
    makeTable("FLO_MAST.DBF", flo, {{{{"FLO_NO", "000001"}, {"FLO_NA", "林小美"}}}});
    ASSERT_TRUE(run().versionWritten);
    EXPECT_EQ(readRows("FLO_MAST.DBF").at(0).values.at("FLO_NA5"), c.expectedNa5);
    EXPECT_EQ(sys001().at("ELS_VER"), "2.002");
  }
}

// Fails every rename onto a table's data file. A seam: within one folder no
// real failure of a rename can be had cheaply (tests run as root, where
// neither permissions nor read-only files refuse one).
struct FailingRename : launcher::UpgradeFaults {
  bool renameFails(const std::filesystem::path&, const std::filesystem::path& to) override {
    return to.filename().string()[0] != '#';
  }
};

TEST_F(MaintenanceRun, FailedAppendLeavesTheOldTableAndNoVersion) {
  ASSERT_TRUE(run().versionWritten);
  // SES_MAST in an older structure, large enough that its work copy cannot
  // be written under a file size limit that its reference copy fits in.
  std::vector<Row> rows;
  for (int i = 0; i < 1000; ++i) rows.push_back({{{"SES_NO", std::to_string(1000 + i)}}});
  std::filesystem::remove(data() / "SES_MAST.DBF");
  std::filesystem::remove(data() / "SES_MAST.CDX");
  makeTable("ses_mast.dbf", {{"SES_NO", 'C', 4}}, rows);
  indexTable("ses_mast");
  const std::string before = launchertest::readFile(data() / "ses_mast.dbf");
  launchertest::LauncherChild child(
      {"upgrade-limited", data().string(), "ses_mast", std::to_string(before.size())});
  const std::string answer = child.line();
  EXPECT_EQ(answer.rfind("failed: 更正資料欄位失敗! ses_mast", 0), 0u) << answer;
  EXPECT_NE(answer.find("原資料檔未變更"), std::string::npos) << answer;
  EXPECT_EQ(launchertest::readFile(data() / "ses_mast.dbf"), before);
  EXPECT_TRUE(launcher::findFiles(data(), "#*").empty());
  // Without the limit the next run upgrades it and stamps the version.
  const auto out = run();
  EXPECT_TRUE(out.failures.empty()) << out.failures.front();
  EXPECT_EQ(readRows("ses_mast.dbf").size(), 1000u);
}

TEST_F(MaintenanceRun, FailedRenameLeavesTheOldTableIndexed) {
  makeOldSesMast();
  const auto rowsBefore = readRows("ses_mast.dbf");
  FailingRename faults;
  const auto out = run(launcher::MaintenanceJob::Upgrade, &faults);
  ASSERT_EQ(out.failures.size(), 1u);
  EXPECT_FALSE(out.versionWritten);
  const auto rows = readRows("ses_mast.dbf");
  ASSERT_EQ(rows.size(), rowsBefore.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].values, rowsBefore[i].values);
    EXPECT_EQ(rows[i].deleted, rowsBefore[i].deleted);
  }
  EXPECT_TRUE(launcher::findFile(data(), "ses_mast.cdx"));
  EXPECT_TRUE(launcher::findFiles(data(), "#*").empty());
}

TEST_F(MaintenanceRun, ProcessKilledBetweenReplaceAndIndexLeavesACompleteTable) {
  makeOldSesMast();
  {
    launchertest::LauncherChild child({"upgrade", data().string()});
    ASSERT_EQ(child.line(), "replaced ses_mast");
    child.kill();
  }
  const auto rows = readRows("ses_mast.dbf");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1].values.at("SES_NO"), "0002");
  EXPECT_TRUE(rows[1].deleted);
  EXPECT_EQ(rows[4].values.count("SES_NA"), 1u);  // the new structure
  EXPECT_TRUE(sys001().empty());

  // The next run finds the table as defined, makes its index, removes the
  // stopped run's work files and stamps the version.
  const auto out = run();
  EXPECT_TRUE(out.failures.empty());
  EXPECT_TRUE(out.versionWritten);
  EXPECT_EQ(readRows("ses_mast.dbf").size(), 5u);
  EXPECT_TRUE(launcher::findFile(data(), "ses_mast.cdx"));
  EXPECT_TRUE(launcher::findFiles(data(), "#*").empty());
}

TEST_F(MaintenanceRun, FailedUpgradeAfterTheIndexWasDeletedRebuildsIt) {
  ASSERT_TRUE(run().versionWritten);
  // A reference copy that cannot be deleted (a folder with something in it
  // under its name) fails the upgrade of SES_MAST after the index mode has
  // deleted its index; the data version stays as it was.
  std::filesystem::create_directories(data() / "TEMP" / "ses_mast.dbf" / "kept");
  const auto out = run(launcher::MaintenanceJob::UpgradeAndReindex);
  ASSERT_EQ(out.failures.size(), 1u);
  EXPECT_EQ(out.failures[0].rfind("ses_mast: ", 0), 0u) << out.failures[0];
  EXPECT_NE(out.failures[0].find("索引檔已依定義重建"), std::string::npos) << out.failures[0];
  EXPECT_EQ(sys001().at("ELS_VER"), "2.002");
  for (const auto& entry : registry.entries())
    EXPECT_TRUE(launcher::findFile(data(), entry.name + ".cdx")) << entry.name;
}

TEST_F(MaintenanceRun, ATableLeftWithoutItsIndexClearsTheDataVersion) {
  ASSERT_TRUE(run().versionWritten);
  // The office program still writes SES_MAST; the user forces the run.
  launchertest::LauncherChild child({"hold", (data() / "SES_MAST.DBF").string()});
  ASSERT_EQ(child.line(), "ready");
  host.answers = {hub::kIdOk, hub::kIdYes};
  const auto out = run(launcher::MaintenanceJob::UpgradeAndReindex);
  ASSERT_TRUE(out.started);
  EXPECT_FALSE(out.versionWritten);
  EXPECT_FALSE(launcher::findFile(data(), "SES_MAST.CDX"));
  EXPECT_EQ(sys001().at("ELS_VER"), "");
  EXPECT_TRUE(lastBoxSays("資料版本已清除"));
  // Once the other program has gone, the next run puts everything right.
  child.release();
  const auto again = run();
  EXPECT_TRUE(again.failures.empty()) << again.failures.front();
  EXPECT_EQ(sys001().at("ELS_VER"), "2.002");
  EXPECT_TRUE(launcher::findFile(data(), "SES_MAST.CDX"));
}

TEST_F(MaintenanceRun, CancelEndsAfterTheTableAndStampsNothing) {
  log.progress.cancelAtPoll = 3;
  const auto out = run();
  EXPECT_TRUE(out.cancelled);
  EXPECT_FALSE(out.versionWritten);
  EXPECT_LT(log.progress.steps, 11);
  EXPECT_TRUE(lastBoxSays("使用者中止作業!"));
}

TEST_F(MaintenanceRun, OneRunAtATimePerDataDirectory) {
  std::filesystem::create_directory(data() / "TEMP");
  launcher::MaintenanceLock other(data());
  ASSERT_TRUE(other.held());
  const auto out = run();
  EXPECT_FALSE(out.started);
  EXPECT_TRUE(lastBoxSays("作業中止"));
  EXPECT_FALSE(launcher::findFile(data(), "SYS_MAST.DBF"));
}

TEST_F(MaintenanceRun, RefusedForceAfterAFailedOpenTestDoesNothing) {
  makeOldSesMast();
  launchertest::LauncherChild child({"hold", (data() / "ses_mast.dbf").string()});
  ASSERT_EQ(child.line(), "ready");
  host.answers = {hub::kIdOk, hub::kIdNo};
  const auto out = run();
  EXPECT_FALSE(out.started);
  EXPECT_TRUE(lastBoxSays("強制執行？"));
  EXPECT_FALSE(launcher::findFile(data(), "AUT_MAST.DBF"));
}

}  // namespace
