// The data-version check and the start of the temple office program: old
// data goes through file maintenance first; the program starts only on data
// of the launcher's version.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>

#include "ShellTestSupport.h"
#include "launcher/shell/DataVersion.h"
#include "launcher/shell/TempleStart.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/FileMaintenance.h"

namespace {

namespace fs = std::filesystem;

class DataVersion : public shelltest::LauncherDataTest {
 protected:
  // Writes the version the data claims to have into the record with SEQ_NO 001 of SYS_MAST, after
  // creating the tables that the record needs.
  void stored(const char* els, const char* pri) {
    makeSystemTables();
    append("SYS_MAST", {{"SEQ_NO", "001"}, {"ELS_VER", els}, {"PRI_VER", pri}});
  }
};

TEST_F(DataVersion, ComparesFiveCharacterTexts) {
  struct Case {
    const char *els, *pri, *versionNo, *privateNo;
    int expected;
  } cases[] = {
      {"2.002", "00003", "2.002", "00003", 1},
      {"2.002", "00002", "2.002", "00003", 0},
      {"2.001", "00003", "2.002", "00003", 0},
      {"2.0", "00003", "2.0", "00003", 1},       // "2.0" against "2.0  "
      {"2.002", "00003", "2.0021", "00003", 1},  // both cut to five
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.els) + "/" + c.pri + " vs " + c.versionNo + "/" + c.privateNo);
    // The folder is emptied for each case, so that the check meets one version record and not
    // those of the cases before.
    for (const auto& f : fs::directory_iterator(data())) fs::remove(f.path());
    stored(c.els, c.pri);
    // CheckDataVersion takes only the folder; the launcher's side of the comparison comes from
    // these two globals and must be set before the call.
    hub::setGlobal(hub::version_no, c.versionNo);
    hub::setGlobal(hub::private_no, c.privateNo);
    EXPECT_EQ(launcher::CheckDataVersion(data()), c.expected);
  }
}

TEST_F(DataVersion, MissingIndexOrRecordIsADifference) {
  EXPECT_EQ(launcher::CheckDataVersion(data()), 0);  // a fresh folder
  makeSystemTables();
  EXPECT_EQ(launcher::CheckDataVersion(data()), 0);  // no record
  append("SYS_MAST", {{"SEQ_NO", "001"}, {"ELS_VER", "2.002"}, {"PRI_VER", "00003"}});
  EXPECT_EQ(launcher::CheckDataVersion(data()), 1);
  // Only the index goes and the record stays, yet the answer falls from 1 back to 0. The check
  // therefore needs the index as well as the right texts.
  fs::remove(*launcher::findFile(data(), "SYS_MAST.CDX"));
  EXPECT_EQ(launcher::CheckDataVersion(data()), 0);
}

// A stand-in for the office program in a folder with a blank in its name:
// it writes its working folder and arguments into a pipe the test reads.
class ProgramFolder {
 public:
  explicit ProgramFolder(const fs::path& root) : folder_(root / "program folder") {
    fs::create_directory(folder_);
    fifo_ = root / "started";
    // A named pipe makes the two sides wait for each other: opening it to read blocks until the
    // script opens it to write. No delay has to be guessed for a program that runs detached.
    EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    const fs::path program = folder_ / "qor_ext";
    // The stream is a temporary and closes at the end of the statement, so the script is complete
    // and no longer open for writing when it is run. The pipe's path stands in single quotes to
    // keep the shell from splitting it.
    std::ofstream(program) << "#!/bin/sh\n{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; "
                              "done; } > '"
                           << fifo_.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    // main_path is global and outlives the test, so the old value is kept here and put back by the
    // destructor.
    saved_ = hub::main_path;
    hub::setGlobal(hub::main_path, folder_.string());
  }
  ~ProgramFolder() { hub::setGlobal(hub::main_path, saved_); }

  // What the started program wrote: its working folder, the argument count,
  // the arguments. Waits for it to start.
  std::vector<std::string> startedWith() {
    // Call this only after a start that succeeded: without a writer, the open would wait forever.
    // Reading ends when the script closes its end of the pipe.
    std::ifstream in(fifo_);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

 private:
  fs::path folder_, fifo_;
  std::string saved_;
};

class TempleStart : public shelltest::LauncherDataTest {
 protected:
  TempleStart() {
    launcher::registerSystemTables(registry, data());
    hub::setGlobal(hub::cus_str, hubtest::cp("松濤寺"));
  }
  // The global is emptied again so that later tests in the same process do not see this fixture's
  // value.
  ~TempleStart() override { hub::setGlobal(hub::cus_str, ""); }

  // Data of version 1.900: devotees without FLO_NA5, which the upgrade adds
  // and fills from FLO_NA.
  void makeOldData() {
    makeTable("FLO_MAST.DBF", {{"FLO_NO", 'C', 6}, {"FLO_NA", 'W', 8}},
              {{{{"FLO_NO", "000001"}, {"FLO_NA", "陳大文"}}},
               {{{"FLO_NO", "000002"}, {"FLO_NA", "王美玲"}}}});
    indexTable("sys_mast");
    // Version 1.900 with 00001 differs from the launcher's in both parts, so the check reports old
    // data until the upgrade has run.
    append("SYS_MAST", {{"SEQ_NO", "001"}, {"ELS_VER", "1.900"}, {"PRI_VER", "00001"}});
  }

  // Returns a closure for OnTemple to call when the versions differ, and counts its runs. It keeps
  // only the pointer to the faults, so that object must live until the closure has run. The empty
  // pause spares the test any waiting.
  std::function<void()> maintenance(launcher::UpgradeFaults* faults = nullptr) {
    return [this, faults] {
      ++maintenanceRuns;
      launcher::FileMaintenance m(registry, data(), log.maker());
      m.setFaults(faults);
      m.setPause([](int) {});
      m.run(launcher::MaintenanceJob::Upgrade);
    };
  }
  launcher::ProgramStarter recordStarts() {
    return [this](const fs::path&, const std::vector<std::string>&, const fs::path&) {
      ++starts;
      return true;
    };
  }
  // An index beyond the collected boxes gives false, so a missing box shows up as a failed check
  // and not as an access out of range.
  bool boxSays(std::size_t i, const std::string& text) const {
    return i < host.boxes.size() && host.boxes[i].text.find(text) != std::string::npos;
  }

  int maintenanceRuns = 0;
  int starts = 0;
};

TEST_F(TempleStart, OldDataIsUpgradedThenTheProgramStartsOnIt) {
  makeOldData();
  ProgramFolder program(dir.path());
  EXPECT_EQ(launcher::OnTemple(data(), maintenance(), launcher::startDetached),
            launcher::TempleResult::Started);
  // The expected lines are the working folder, the number of arguments and the one argument, which
  // is the data folder again.
  EXPECT_EQ(program.startedWith(),
            (std::vector<std::string>{data().string(), "1", data().string()}));
  EXPECT_EQ(maintenanceRuns, 1);
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_TRUE(boxSays(0, "資料版本不一致"));
  EXPECT_TRUE(boxSays(0, "請先進行【檔案維護】之【更版】作業!"));
  EXPECT_EQ(host.boxes[0].icon, hub::BoxIcon::Information);
  // The structure changed and every devotee came along.
  const auto rows = readRows(launcher::findFile(data(), "FLO_MAST.DBF")->filename().string());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].values.at("FLO_NA5"), "王美玲");
  EXPECT_EQ(launcher::CheckDataVersion(data()), 1);
}

TEST_F(TempleStart, DataOfThisVersionStartsWithoutAWord) {
  makeOldData();
  // The first pair of parentheses builds the closure and the second runs it. The boxes and the
  // count are then cleared, so that the checks below see only what OnTemple does.
  maintenance()();
  host.boxes.clear();
  maintenanceRuns = 0;
  EXPECT_EQ(launcher::OnTemple(data(), maintenance(), recordStarts()),
            launcher::TempleResult::Started);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(maintenanceRuns, 0);
  EXPECT_TRUE(host.boxes.empty());
}

// Maintenance that does not bring the data to this version: left without a
// run, cancelled, or failed on a table.
struct FailRename : launcher::UpgradeFaults {
  bool renameFails(const fs::path&, const fs::path&) override { return true; }
};

TEST_F(TempleStart, NoStartAfterMaintenanceThatDidNotUpgrade) {
  FailRename failRename;
  enum class How { Left, Cancelled, Failed };
  for (How how : {How::Left, How::Cancelled, How::Failed}) {
    SCOPED_TRACE(static_cast<int>(how));
    // Each way of failing begins with an empty folder and fresh old data, because the run before
    // may have changed the tables or left other files.
    for (const auto& f : fs::directory_iterator(data())) fs::remove_all(f.path());
    makeOldData();
    host.boxes.clear();
    starts = 0;
    log.progress = {};
    // With 1 the maintenance is cancelled the first time it asks; with 0 it is not cancelled.
    log.progress.cancelAtPoll = how == How::Cancelled ? 1 : 0;
    std::function<void()> run = how == How::Left
                                    ? std::function<void()>([] {})
                                    : maintenance(how == How::Failed ? &failRename : nullptr);
    // The version is checked again after the maintenance. Having run it is not enough: the result
    // is VersionDiffers and the starter is not called.
    EXPECT_EQ(launcher::OnTemple(data(), run, recordStarts()),
              launcher::TempleResult::VersionDiffers);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(launcher::CheckDataVersion(data()), 0);
    if (how == How::Left) {
      EXPECT_EQ(host.boxes.size(), 1u);  // no word after the first
    }
  }
}

TEST_F(TempleStart, AProgramThatCannotStartIsReported) {
  makeOldData();
  maintenance()();
  host.boxes.clear();
  ProgramFolder program(dir.path());
  // The folder stays and only the program is removed, so the real starter has to notice the
  // failure itself. The data is already current, which is why the maintenance passed in can be
  // empty and the single box is the one about the start.
  fs::remove(fs::path(hub::main_path) / "qor_ext");
  EXPECT_EQ(launcher::OnTemple(
                data(), [] {}, launcher::startDetached),
            launcher::TempleResult::StartFailed);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_TRUE(boxSays(0, "程式啟動失敗!"));
  EXPECT_TRUE(boxSays(0, "qor_ext"));
}

}  // namespace
