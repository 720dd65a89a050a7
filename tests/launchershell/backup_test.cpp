// The backup: one ZIP of the data files that other readers accept, written
// aside and checked before it replaces the old one, which every failure
// leaves alone.
#include <cstdio>

#include "LauncherChild.h"
#include "ShellTestSupport.h"
#include "launcher/shell/Backup.h"
#include "launcher/shell/BackupFolder.h"
#include "launcher/shell/WriterHold.h"
#include "launcher/tables/FileFinder.h"

namespace {

namespace fs = std::filesystem;

// The output of a command, and whether it exited with 0.
std::pair<bool, std::string> run(const std::string& command) {
  std::string out;
  // The shell runs the command and only its standard output is captured; error messages go to the
  // test's own output.
  FILE* p = popen(command.c_str(), "r");
  if (!p) return {false, out};
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  return {pclose(p) == 0, out};
}

// Single quotes keep a path with a space, such as the one to "bak dir", one word for the shell.
// The path itself may not contain a single quote.
std::string quoted(const fs::path& p) {
  return "'" + p.string() + "'";
}

class Backup : public shelltest::LauncherDataTest {
 protected:
  Backup() {
    launcher::registerSystemTables(registry, data());
    makeSystemTables();
    // The stored path is relative and contains a space; it resolves to folder() below the data
    // directory.
    append("SYS_MAST", {{"SEQ_NO", "001"}, {"BAK_PATH", "bak dir"}});
    append("FLO_MAST", {{"FLO_NO", "000001"}, {"FLO_NA", "陳大文"}, {"FLO_NA5", "陳大文"}});
    append("FLO_MAST", {{"FLO_NO", "000002"}, {"FLO_NA", "王美玲"}, {"FLO_NA5", "王美玲"}});
    // A table of the site's own with memos: its .fpt is packed too.
    makeTable("NOTES.DBF", {{"NOTE_NO", 'C', 4}, {"TEXT", 'M', 10}},
              {{{{"NOTE_NO", "0001"}, {"TEXT", "點燈祈福，闔家平安。"}}}});
    // The folder is made here because the backup does not make a missing one.
    fs::create_directory(folder());
  }

  fs::path folder() const { return data() / "bak dir"; }
  fs::path archive() const { return folder() / "DBF.ZIP"; }

  launcher::BackupResult backup(launcher::BackupFaults* faults = nullptr) {
    // Answers Yes to the confirmation. The list is set anew on each call, so nothing is left over
    // from an earlier run.
    host.answers = {hub::kIdYes};
    return launcher::OnBackup(registry, data(), log.maker(), faults);
  }
  // Looks for part of the last box's text; with no box at all it is false.
  bool lastBoxSays(const std::string& text) const {
    return !host.boxes.empty() && host.boxes.back().text.find(text) != std::string::npos;
  }
  // The backup folder holds the archive and nothing else of ours.
  std::vector<std::string> folderFiles() const { return launcher::findFiles(folder(), "*"); }

  // The archive's names by Python's zipfile, after it has tested every CRC.
  std::vector<std::string> pythonNames() {
    const auto [ok, out] =
        run("python3 -c 'import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
            "assert z.testzip() is None\nprint(\"\\n\".join(z.namelist()))' " +
            quoted(archive()));
    // A failed CRC test trips Python's assert, so the command exits with an error and is reported
    // here.
    EXPECT_TRUE(ok) << out;
    std::vector<std::string> names;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) names.push_back(l);
    return names;
  }
};

TEST_F(Backup, PacksTablesAndMemosButNoIndexes) {
  EXPECT_EQ(backup(), launcher::BackupResult::Done);
  EXPECT_TRUE(lastBoxSays("作業完成!"));
  EXPECT_EQ(host.boxes.front().text, "是否確定進行本作業?\n(bak dir)");
  EXPECT_EQ(folderFiles(), std::vector<std::string>{"DBF.ZIP"});

  // The comparison covers order as well: the tables as findFiles lists them, then the memo file.
  // An index in the archive would make the lists differ.
  std::vector<std::string> expected = launcher::findFiles(data(), "*.dbf");
  expected.push_back("NOTES.FPT");
  EXPECT_EQ(pythonNames(), expected);
  const auto [ok, out] = run("unzip -tq " + quoted(archive()));
  EXPECT_TRUE(ok) << out;

  // Unpacked, the files are the data files byte for byte and open with our
  // engine.
  const fs::path restored = dir.path() / "restored";
  ASSERT_TRUE(run("unzip -q " + quoted(archive()) + " -d " + quoted(restored)).first);
  for (const auto& name : expected)
    EXPECT_EQ(launchertest::readFile(restored / name), launchertest::readFile(data() / name))
        << name;
  Code4 engine;
  DATA4* flo = d4open(&engine, (restored / "FLO_MAST.DBF").string().c_str());
  ASSERT_NE(flo, nullptr);
  EXPECT_EQ(d4recCount(flo), 2);
  DATA4* notes = d4open(&engine, (restored / "NOTES.DBF").string().c_str());
  ASSERT_NE(notes, nullptr);
  // Opening a table selects no record, so the first one must be made current before its memo is
  // read.
  ASSERT_EQ(d4top(notes), 0);
  EXPECT_EQ(hubtest::utf8(f4memoStr(d4field(notes, "TEXT"))), "點燈祈福，闔家平安。");
  engine.initUndo();
}

TEST_F(Backup, ASecondRunReplacesTheArchive) {
  ASSERT_EQ(backup(), launcher::BackupResult::Done);
  // The new record changes the table, so the comparison below fails if the archive still holds the
  // old copy.
  append("FLO_MAST", {{"FLO_NO", "000003"}});
  // A table without records must be packed too.
  makeTable("EXTRA.DBF", {{"X", 'C', 1}}, {});
  ASSERT_EQ(backup(), launcher::BackupResult::Done);
  EXPECT_EQ(folderFiles(), std::vector<std::string>{"DBF.ZIP"});
  const auto names = pythonNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "EXTRA.DBF"), names.end());
  const auto [ok, flo] = run("unzip -p " + quoted(archive()) + " FLO_MAST.DBF");
  EXPECT_TRUE(ok);
  EXPECT_EQ(flo, launchertest::readFile(data() / "FLO_MAST.DBF"));
}

TEST_F(Backup, ArchivePathOfTheStoredFolder) {
  // Trailing blanks are dropped, a backslash separates folders, a relative path starts at the data
  // directory and an absolute one stays as it is. Both sides are normalised before comparing, and
  // nothing is looked up on disk.
  struct Case {
    const char* stored;
    fs::path expected;
  } cases[] = {
      {"BAK   ", data() / "BAK" / "DBF.ZIP"},      {"/srv/backup", "/srv/backup/DBF.ZIP"},
      {"/srv/backup/", "/srv/backup/DBF.ZIP"},     {"sub\\dir", data() / "sub/dir/DBF.ZIP"},
      {"bak dir", data() / "bak dir" / "DBF.ZIP"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(
        launcher::archivePath(launcher::backupFolder(data(), launcher::backupFolderText(c.stored)))
            .lexically_normal(),
        c.expected.lexically_normal())
        << c.stored;
  // The stored text is limited to 30 characters.
  EXPECT_EQ(launcher::backupFolderText(std::string(40, 'x')), std::string(30, 'x'));
}

// Nothing is done, and no archive appears, before the user has agreed to a
// usable folder.
TEST_F(Backup, StopsWithItsMessage) {
  // The cases share one data directory and run in this order, so each starts from what the earlier
  // ones left. The folder removed in the second case stays away for the rest, and the last check
  // relies on that.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    launcher::BackupResult result;
    const char* message;
  } cases[] = {
      {"declined", [] {}, launcher::BackupResult::Declined, "是否確定進行本作業?"},
      {"missing folder", [&] { fs::remove(folder()); }, launcher::BackupResult::FolderMissing,
       "備份資料夾不存在!"},
      {"blank folder",
       [&] {
         // Table and index go together and are made again empty. The new record has no BAK_PATH,
         // so the folder is blank.
         fs::remove(data() / "SYS_MAST.DBF");
         fs::remove(data() / "SYS_MAST.CDX");
         indexTable("sys_mast");
         append("SYS_MAST", {{"SEQ_NO", "001"}});
       },
       launcher::BackupResult::NoFolder, "備份路徑尚未設定。"},
      {"no record",
       [&] {
         fs::remove(data() / "SYS_MAST.DBF");
         fs::remove(data() / "SYS_MAST.CDX");
         indexTable("sys_mast");
       },
       launcher::BackupResult::NeedsMaintenance, "請先進行檔案維護作業。"},
      {"no index", [&] { fs::remove(data() / "SYS_MAST.CDX"); },
       launcher::BackupResult::NeedsMaintenance, "請先進行檔案維護作業。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    // Without this, a message from the case before could satisfy the check.
    host.boxes.clear();
    // When the user declines, the question itself must be the last box, with nothing shown after
    // it.
    host.answers = {std::string(c.what) == "declined" ? hub::kIdNo : hub::kIdYes};
    EXPECT_EQ(launcher::OnBackup(registry, data(), log.maker()), c.result);
    EXPECT_TRUE(lastBoxSays(c.message));
    EXPECT_FALSE(fs::exists(archive()));
    if (c.result == launcher::BackupResult::FolderMissing) {
      EXPECT_TRUE(lastBoxSays(folder().string()));
    }
  }
  EXPECT_FALSE(fs::exists(folder()));  // a missing folder is not made
}

TEST_F(Backup, AFolderThatTakesNoFileIsNamed) {
  // Even root may not make a file there.
  fs::remove(data() / "SYS_MAST.DBF");
  fs::remove(data() / "SYS_MAST.CDX");
  indexTable("sys_mast");
  // This folder exists, so the backup gets past the check for a missing folder and fails on
  // writing.
  append("SYS_MAST", {{"SEQ_NO", "001"}, {"BAK_PATH", "/proc/self"}});
  EXPECT_EQ(backup(), launcher::BackupResult::FolderUnwritable);
  EXPECT_TRUE(lastBoxSays("備份資料夾無法寫入!"));
  EXPECT_TRUE(lastBoxSays("/proc/self"));
}

// Failures after the first archive: the old one is still there, whole, and
// nothing else is left in the folder.
class BackupOverOld : public Backup {
 protected:
  // Makes a good archive first and then changes the data, so that a wrongly replaced archive would
  // differ from the saved bytes. Boxes and captions are cleared so that the tests see only the
  // second run.
  BackupOverOld() {
    EXPECT_EQ(backup(), launcher::BackupResult::Done);
    old = launchertest::readFile(archive());
    append("FLO_MAST", {{"FLO_NO", "000003"}});
    host.boxes.clear();
    log.captions.clear();
  }
  void expectOldKept() {
    EXPECT_EQ(launchertest::readFile(archive()), old);
    EXPECT_EQ(folderFiles(), std::vector<std::string>{"DBF.ZIP"});
    EXPECT_TRUE(lastBoxSays("原有的備份檔未變動。"));
  }
  std::string old;
};

TEST_F(BackupOverOld, ATableOpenElsewhereIsNamedAndNothingIsPacked) {
  launchertest::LauncherChild child({"read", (data() / "FLO_MAST.DBF").string()});
  // Waiting for this line makes sure that the other process has the table open before the backup
  // starts.
  ASSERT_EQ(child.line(), "ready");
  EXPECT_EQ(backup(), launcher::BackupResult::TablesInUse);
  // The index below is size minus 2, which would wrap round for a shorter list.
  ASSERT_GE(host.boxes.size(), 2u);
  // The table is named in the box before the last one; the last says that the old archive is
  // unchanged.
  EXPECT_NE(host.boxes[host.boxes.size() - 2].text.find("FLO_MAST.DBF"), std::string::npos);
  expectOldKept();
  EXPECT_EQ(log.captions, std::vector<int>{launcher::kCaptionOpenTest});  // no packing
}

TEST_F(BackupOverOld, AWriterOfAnUnregisteredTableIsNamed) {
  // NOTES.DBF is the site's own table and not one of the system tables, yet its writer must stop
  // the backup too.
  launchertest::LauncherChild child({"hold", (data() / "NOTES.DBF").string()});
  ASSERT_EQ(child.line(), "ready");
  EXPECT_EQ(backup(), launcher::BackupResult::TablesInUse);
  EXPECT_TRUE(lastBoxSays("NOTES.DBF"));
  expectOldKept();
}

// While the backup holds the tables, another program may open one to read
// it, not to write to it.
TEST_F(Backup, HeldTablesKeepWritersOut) {
  const fs::path flo = data() / "FLO_MAST.DBF";
  {
    // The hold ends with this block. The writer is refused while it lasts and accepted after it.
    launcher::WriterHold hold;
    ASSERT_TRUE(hold.take(flo));
    launchertest::LauncherChild writer({"hold", flo.string()});
    EXPECT_EQ(writer.line(), "failed");
    launchertest::LauncherChild reader({"read", flo.string()});
    EXPECT_EQ(reader.line(), "ready");
  }
  launchertest::LauncherChild writer({"hold", flo.string()});
  EXPECT_EQ(writer.line(), "ready");
}

// Damages the temporary archive through the hook that OnBackup calls with its path, so that the
// check before the replacement has something to find.
struct Corrupt : launcher::BackupFaults {
  void written(const fs::path& temporary) override {
    // Opening for both reading and writing keeps the contents; writing alone would empty the file.
    // One byte is overwritten and the length stays the same, so a check of the size would not
    // notice.
    std::fstream f(temporary, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);  // inside the first entry's data
    f.put('\x5a');
  }
};

TEST_F(BackupOverOld, AnArchiveThatDoesNotReadBackIsNotUsed) {
  Corrupt corrupt;
  EXPECT_EQ(backup(&corrupt), launcher::BackupResult::Failed);
  EXPECT_TRUE(lastBoxSays("作業失敗!"));
  expectOldKept();
}

TEST_F(BackupOverOld, CancelledInTheProgressWindow) {
  // Cancels once at the first poll and once at the third. The second round relies on the first
  // having left the old archive in place.
  for (int poll : {1, 3}) {
    SCOPED_TRACE(poll);
    // A fresh progress object starts its poll count again for this round.
    log.progress = {};
    log.progress.cancelAtPoll = poll;
    EXPECT_EQ(backup(), launcher::BackupResult::Cancelled);
    EXPECT_TRUE(lastBoxSays("使用者中止作業!"));
    expectOldKept();
  }
}

TEST_F(Backup, AFailedFirstBackupSaysThatNoArchiveWasMade) {
  // The archive's name is taken by a folder of the site's own.
  fs::create_directories(archive() / "kept");
  // A folder with contents cannot be replaced by a file, so the finished archive cannot take its
  // name.
  EXPECT_EQ(backup(), launcher::BackupResult::Failed);
  EXPECT_TRUE(lastBoxSays("作業失敗!"));
  EXPECT_TRUE(lastBoxSays("未產生備份檔。"));
  EXPECT_TRUE(fs::is_directory(archive() / "kept"));
  // The list names files, not folders, so an empty list means that the temporary archive was
  // removed as well.
  EXPECT_EQ(folderFiles(), std::vector<std::string>{});
}

}  // namespace
