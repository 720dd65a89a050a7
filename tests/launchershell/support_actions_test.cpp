/*
 * Exercises the three support jobs: fetching the update program, starting it after its signature
 * has been checked, and packing and sending the data files. The context ties them to a local HTTP
 * server, a local FTP server, a temporary program folder and a starter that only records.
 * OnDownload leaves the program and its signature in the data folder, where OnRunSetup looks for
 * them and checks them against the key in the program folder. OnSendData takes the other direction
 * and leaves its archive in the server's folder. Outcomes are read from the results, the message
 * boxes and the files on both sides.
 */
#include "launcher/shell/SupportActions.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include "LauncherChild.h"
#include "NetTestSupport.h"
#include "ShellTestSupport.h"
#include "launcher/shell/ZipArchive.h"
#include "launcher/shell/net/UpdateSignature.h"
#include "launcher/tables/FileFinder.h"

namespace {

namespace fs = std::filesystem;
using launcher::SupportResult;

// The maker's key pair of these tests.
struct MakerKey {
  MakerKey() {
    // libsodium has to be initialised before its other functions are used. A repeated call returns
    // 1 and only a failure is negative, so a second key pair in the same process passes too.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey, secretKey);
  }
  std::string sign(const std::string& bytes) const {
    // A detached signature has a fixed size, so the buffer can be sized beforehand and the length
    // output left null.
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         secretKey);
    return sig;
  }
  std::string hex() const {
    // Each byte takes two hex digits, and sodium_bin2hex adds a closing NUL, hence the one extra
    // place. The key file gets a line end, so the reader must accept one after the digits.
    char text[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(text, sizeof text, publicKey, sizeof publicKey);
    return std::string(text) + "\n";
  }
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

// A snapshot of one start. The file's content and mode are read while the starter runs, so the
// checks do not depend on the started copy still existing later.
struct Started {
  fs::path program, workDir;
  std::vector<std::string> arguments;
  std::string bytes;
  unsigned mode = 0;
};

class SupportTest : public shelltest::LauncherDataTest {
 protected:
  SupportTest() {
    shelltest::app();
    makeSystemTables();
    registerSystemTables(registry, data());
    fs::create_directory(serverRoot.path / "QOR");
    nettest::writeFile(programDir.path / launcher::kUpdateKey, maker.hex());
    context.dataDir = data();
    context.programDir = programDir.path;
    context.registry = &registry;
    // The HTTP host decides whether the machine counts as connected, and the files themselves
    // travel by FTP. A test can therefore fail the connection check while the FTP server keeps
    // running.
    context.server = {"127.0.0.1:" + std::to_string(http.port()),
                      "127.0.0.1:" + std::to_string(ftp.port()), "temple", "secret", "QOR"};
    context.progress = log.maker();
    context.start = [this](const fs::path& p, const std::vector<std::string>& args,
                           const fs::path& work) {
      struct stat st {};
      stat(p.c_str(), &st);
      started.push_back({p, work, args, nettest::readFile(p), st.st_mode & 07777});
      return true;
    };
    context.recordInstallDir = [this](const fs::path& p) { installDir = p; };
  }
  // Puts the program and a matching signature on the server, not into the data folder, so a test
  // must call OnDownload before OnRunSetup can find them.
  void publish(const std::string& program) {
    nettest::writeFile(serverRoot.path / "QOR" / launcher::kUpdateProgram, program);
    nettest::writeFile(serverRoot.path / "QOR" / launcher::kUpdateSignature, maker.sign(program));
  }
  bool lastBoxSays(const std::string& text) const {
    return !host.boxes.empty() && host.boxes.back().text.find(text) != std::string::npos;
  }

  MakerKey maker;
  nettest::TempDir serverRoot, programDir;
  nettest::PythonServer http{{nettest::script("http_server.py")}};
  // The FTP server is given serverRoot's path when it is constructed, so serverRoot has to be
  // declared before it.
  nettest::PythonServer ftp = nettest::ftpServer(serverRoot.path);
  launcher::SupportContext context;
  std::vector<Started> started;
  fs::path installDir;
};

TEST_F(SupportTest, DownloadedSignedProgramStartsFromAPrivateCopy) {
  const std::string program = "#!/bin/sh\necho update\n" + nettest::pattern(60'000);
  publish(program);
  // An older program already lies in the data folder, so the comparison after the download shows
  // that it is replaced.
  nettest::writeFile(data() / launcher::kUpdateProgram, "an older one");
  ASSERT_EQ(launcher::OnDownload(context), SupportResult::Done);
  EXPECT_TRUE(lastBoxSays("新版本下載完成，ＯＫ!"));
  EXPECT_EQ(nettest::readFile(data() / launcher::kUpdateProgram), program);

  ASSERT_EQ(launcher::OnRunSetup(context), SupportResult::Done);
  ASSERT_EQ(started.size(), 1u);
  const Started& s = started[0];
  EXPECT_TRUE(s.program.is_absolute());
  EXPECT_EQ(s.program.parent_path(), fs::absolute(data()));
  // What runs is a copy under another name beside the downloaded file. Its bytes equal the
  // published program, and mode 0700 lets only the owner read, change or run it.
  EXPECT_NE(s.program.filename(), launcher::kUpdateProgram);
  EXPECT_EQ(s.bytes, program);
  EXPECT_EQ(s.mode, 0700u);
  EXPECT_TRUE(s.arguments.empty());
  EXPECT_EQ(s.workDir, data());
  EXPECT_EQ(installDir, programDir.path);
}

TEST_F(SupportTest, OnlyAProgramTheMakerSignedIsStarted) {
  const std::string program = "#!/bin/sh\necho update\n";
  MakerKey stranger;
  struct Case {
    const char* what;
    std::string bytes, signature, key;
    const char* message;
  };
  // Each row breaks one thing only. An added blank changes the signed bytes, 63 bytes are one
  // short of a signature, and "abcd" stands for two key bytes where 32 are needed. An empty key
  // means that the key file is removed.
  for (const Case& c : std::vector<Case>{
           {"changed after signing", program + " ", maker.sign(program), maker.hex(),
            "新版軟體簽章不符"},
           {"signed by another key", program, stranger.sign(program), maker.hex(),
            "新版軟體簽章不符"},
           {"signature cut", program, maker.sign(program).substr(0, 63), maker.hex(),
            "新版軟體簽章不符"},
           {"no key installed", program, maker.sign(program), "", "驗證金鑰"},
           {"key of the wrong length", program, maker.sign(program), "abcd\n", "驗證金鑰"}}) {
    nettest::writeFile(data() / launcher::kUpdateProgram, c.bytes);
    nettest::writeFile(data() / launcher::kUpdateSignature, c.signature);
    if (c.key.empty())
      fs::remove(programDir.path / launcher::kUpdateKey);
    else
      nettest::writeFile(programDir.path / launcher::kUpdateKey, c.key);
    EXPECT_EQ(launcher::OnRunSetup(context), SupportResult::Failed) << c.what;
    EXPECT_TRUE(lastBoxSays(c.message)) << c.what;
  }
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(installDir.empty());
  // A refused program must not leave its temporary copy behind in the data folder.
  EXPECT_TRUE(launcher::findFiles(data(), ".QOR_UPD-*").empty());
}

// The maker signs with the script of scripts/, on OpenSSL.
TEST_F(SupportTest, ProgramSignedWithTheMakersScriptIsStarted) {
  const std::string script = std::string(TEMPLE_SOURCE_ROOT) + "/scripts/sign-update";
  const fs::path key = programDir.path / "maker.pem", program = data() / launcher::kUpdateProgram;
  nettest::writeFile(program, "#!/bin/sh\necho update\n");
  // The steps are joined with &&, so a failure in one of them makes the exit status nonzero. The
  // last step overwrites the key file written by the fixture; without that, the program would be
  // checked against the wrong key.
  const std::string run = script + " new " + key.string() + " && " + script + " sign " +
                          key.string() + " " + program.string() + " && " + script + " public " +
                          key.string() + " > " + (programDir.path / launcher::kUpdateKey).string();
  ASSERT_EQ(std::system(run.c_str()), 0);
  ASSERT_EQ(launcher::OnRunSetup(context), SupportResult::Done);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].bytes, "#!/bin/sh\necho update\n");
}

TEST_F(SupportTest, SetupIsNotStartedWhileATableIsOpenElsewhere) {
  publish("program");
  ASSERT_EQ(launcher::OnDownload(context), SupportResult::Done);
  // The table is held open by another process, and its "ready" line is awaited so that the table
  // is open before the setup is tried. The download comes first, so the open table is the only
  // thing left to stop the start.
  launchertest::LauncherChild child({"read", (data() / "FLO_MAST.DBF").string()});
  ASSERT_EQ(child.line(), "ready");
  EXPECT_EQ(launcher::OnRunSetup(context), SupportResult::Stopped);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(host.answers.empty());  // nothing asked: no forcing here
}

TEST_F(SupportTest, WithoutTheServerNothingIsFetchedAndTheOldProgramIsGone) {
  int closed = 0;
  // The socket is opened only to obtain a port number and closed at once, so a connection to that
  // port is refused.
  close(nettest::listenSocket(closed));
  context.server.httpHost = "127.0.0.1:" + std::to_string(closed);
  publish("program");
  nettest::writeFile(data() / launcher::kUpdateProgram, "old");
  EXPECT_EQ(launcher::OnDownload(context), SupportResult::Stopped);
  EXPECT_TRUE(lastBoxSays("請先連上Internet再試!﹝尚未連線﹞"));
  EXPECT_FALSE(fs::exists(data() / launcher::kUpdateProgram));
  host.answers = {hub::kIdYes};
  EXPECT_EQ(launcher::OnSendData(context), SupportResult::Stopped);
  EXPECT_TRUE(lastBoxSays("請先連上Internet再試!﹝尚未連線﹞"));
  EXPECT_FALSE(fs::exists(serverRoot.path / "QOR" / "dbf00.zip"));
}

TEST_F(SupportTest, MissingProgramOnTheServerLeavesNothing) {
  EXPECT_EQ(launcher::OnDownload(context), SupportResult::Failed);
  EXPECT_TRUE(lastBoxSays("FTP 傳檔失敗，作業中止!"));
  EXPECT_TRUE(launcher::findFiles(data(), "*QOR_UPD*").empty());
  // The changes add up: the folder is still "NONE" when the password becomes wrong. The last box
  // therefore also shows that the logon fails before the folder is tried.
  context.server.folder = "NONE";
  EXPECT_EQ(launcher::OnDownload(context), SupportResult::Failed);
  EXPECT_EQ(host.boxes.back().text, "FTP 資料夾切換檔失敗，作業中止!\nNONE\n");
  context.server.password = "wrong";
  EXPECT_EQ(launcher::OnDownload(context), SupportResult::Failed);
  EXPECT_TRUE(lastBoxSays("FTP 連線開啟失敗，作業中止!"));
}

TEST_F(SupportTest, SendDataPacksTheDataFilesAndSendsTheArchive) {
  // The four files meet different fates: the work file is deleted, the log is packed under the
  // name c4err00.log, the memo file is packed as it is, and the old archive gives way to the new
  // one.
  nettest::writeFile(data() / "#WORK.DBF", "left over");
  nettest::writeFile(data() / "c4err.log", "engine errors");
  nettest::writeFile(data() / "NOTES.FPT", "memo");
  nettest::writeFile(data() / "dbf00.zip", "an old archive");
  host.answers = {hub::kIdYes};
  ASSERT_EQ(launcher::OnSendData(context), SupportResult::Done);
  EXPECT_TRUE(lastBoxSays("備份資料上傳完成，ＯＫ!"));
  EXPECT_FALSE(fs::exists(data() / "#WORK.DBF"));
  EXPECT_EQ(nettest::readFile(data() / "c4err00.log"), "engine errors");

  std::vector<launcher::ArchiveEntry> expected;
  for (const auto& def : launcher::systemTables()) {
    // The search ignores upper and lower case, and the archive must carry the name as it is
    // spelled on disk, so the expected entry takes its name from the file found.
    const auto file = launcher::findFile(data(), std::string(def.name) + ".dbf");
    ASSERT_TRUE(file);
    expected.push_back({file->filename().string(), *file});
  }
  // Only the tables are sorted. The log and the memo file are added after the sort because they
  // follow the tables in the archive.
  std::sort(expected.begin(), expected.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });
  expected.push_back({"c4err00.log", data() / "c4err00.log"});
  expected.push_back({"NOTES.FPT", data() / "NOTES.FPT"});
  const fs::path sent = serverRoot.path / "QOR" / "dbf00.zip";
  std::string error;
  EXPECT_EQ(launcher::checkArchive(
                sent, expected, [](double) { return true; }, error),
            launcher::ArchiveStatus::Ok)
      << error;
}

TEST_F(SupportTest, SendDataStopsWhenTheUserDeclines) {
  launchertest::LauncherChild child({"read", (data() / "FLO_MAST.DBF").string()});
  ASSERT_EQ(child.line(), "ready");
  // Here an open table leads to a question whether to go on by force, unlike the setup, which
  // stops without asking. The answer No ends the job before an archive is written.
  host.answers = {hub::kIdNo};
  EXPECT_EQ(launcher::OnSendData(context), SupportResult::Stopped);
  EXPECT_TRUE(lastBoxSays("強制執行？"));
  EXPECT_FALSE(fs::exists(data() / "dbf00.zip"));
}

}  // namespace
