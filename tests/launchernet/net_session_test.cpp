/*
 * Runs NetSession over HTTP and FTP against servers on the local machine and judges it by return
 * codes, status texts, message boxes and the files left on disk. The base fixture holds the
 * recording host and status log, the HTTP fixture adds a server, and the FTP fixture adds a server
 * folder and a local folder. A test connects, for FTP usually changes into QOR, transfers, and
 * then reads TakeError, IsCancelled or the disk. One session may be active at a time, so
 * consecutive sessions sit in their own blocks or are closed first.
 */
#include "launcher/shell/net/NetSession.h"

#include <gtest/gtest.h>

#include "LauncherTestSupport.h"
#include "NetTestSupport.h"

namespace {

using launcher::NetSession;
namespace fs = std::filesystem;

// Records what the status window would show; cancels at a poll when asked.
struct StatusLog : launcher::WaitWatch {
  void setTitle(const std::string& t) override { titles.push_back(t); }
  bool poll(std::chrono::milliseconds, const std::string& text) override {
    shown = text;
    // Polls are counted only while cancelAt is positive, so waits before it is set do not use up
    // the count. With cancelAt 4 the first three polls return false and the fourth returns true.
    return cancelAt > 0 && ++polls >= cancelAt;
  }
  void timedOut(const std::string& text) override { late = text; }
  std::vector<std::string> titles;
  std::string shown, late;
  int cancelAt = 0, polls = 0;
};

class NetSessionTest : public ::testing::Test {
 protected:
  NetSessionTest() { nettest::ensureApplication(); }
  static std::string local(int port) { return "127.0.0.1:" + std::to_string(port); }
  hubtest::ScriptedHost host;
  StatusLog status;
};

class HttpTest : public NetSessionTest {
 protected:
  nettest::PythonServer server{{nettest::script("http_server.py")}};
  // Each request gets its own session, whose end frees the place for the next call. The error is
  // taken before the session goes. A failed connection is reported with EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  std::string get(const std::string& path, int maxLength) {
    NetSession session(&status, {});
    EXPECT_EQ(session.HttpConnect(local(server.port())), 0);
    const std::string answer = session.HttpGet(path, maxLength);
    error = session.TakeError();
    return answer;
  }
  int error = 0;
};

TEST_F(HttpTest, AnswersAreCutToTheirLengthAndTrimmed) {
  struct Case {
    const char* path;
    int maxLength;
    std::string answer;
  };
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  std::string longStart;
  while (longStart.size() < 255) longStart += alphabet;
  // The loop stops at 260 characters, ten whole alphabets, so the text is cut back to 255. The
  // /long case allows 400 yet expects these 255.
  longStart.resize(255);
  // The limit counts characters of the answer: 10 leaves the ten of OK12345678, and 0 gives an
  // empty answer that is still no error.
  for (const Case& c : std::vector<Case>{{"/tpvdll/tpvapi.dll", 10, "OK12345678"},
                                         {"/short", 10, "fine"},
                                         {"/short", 0, ""},
                                         {"/long", 400, longStart},
                                         {"/moved", 10, "fine"}}) {
    EXPECT_EQ(get(c.path, c.maxLength), c.answer) << c.path;
    EXPECT_EQ(error, 0) << c.path;
  }
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(status.titles.front(), "TPV-WAIT");
}

TEST_F(HttpTest, RefusalsAreShownWithTheirStatusAndFail) {
  // The limit cuts error texts too: ten characters of "ERR AnaStatus fail!" are "ERR AnaSta",
  // while the limit of 40 below leaves it whole.
  EXPECT_EQ(get("/missing", 10), "ERR AnaSta");
  EXPECT_EQ(error, 1);
  EXPECT_EQ(get("/broken", 40), "ERR AnaStatus fail!");
  // One box per refused request; the count is asserted because the next lines index into the list.
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0].text, "QueryInfoStatusCode returned 404 2917\n");
  EXPECT_EQ(host.boxes[1].text, "QueryInfoStatusCode returned 500 2909\n");
}

TEST_F(NetSessionTest, GetWithoutAConnectionFails) {
  NetSession session(&status, {});
  EXPECT_EQ(session.HttpGet("/x", 40), "ERR00 pHttpConnect==NULL");
  EXPECT_EQ(session.TakeError(), 1);
  // Taking the error also clears it, so the second call reports 0.
  EXPECT_EQ(session.TakeError(), 0);
}

TEST_F(NetSessionTest, OneSessionAtATime) {
  nettest::PythonServer server({nettest::script("http_server.py")});
  // Constructing a session is enough to claim the single place, even before it connects.
  NetSession first(&status, {});
  {
    // The refused session ends with this block and must not give up the place that the first one
    // holds, which the connection after the block proves.
    NetSession second(&status, {});
    EXPECT_EQ(second.HttpConnect(local(server.port())), -1);
  }
  EXPECT_EQ(first.HttpConnect(local(server.port())), 0);
  EXPECT_EQ(first.HttpGet("/short", 10), "fine");
  // Close frees the place although the object lives on to the end of the test.
  first.Close();
  NetSession third(&status, {});
  EXPECT_EQ(third.HttpConnect(local(server.port())), 0);
}

TEST_F(NetSessionTest, SilentServerTimesOutOrIsCancelled) {
  nettest::SilentServer silent;
  {
    // The limit is 300 milliseconds here, so the test ends quickly. Connecting still succeeds; it
    // is the wait for the answer that runs out.
    NetSession session(&status, {}, {std::chrono::milliseconds(300), {}});
    ASSERT_EQ(session.HttpConnect(local(silent.port())), 0);
    EXPECT_EQ(session.HttpGet("/tpvdll/tpvapi.dll", 10), "ERR01");
    EXPECT_EQ(status.late, "回應逾時﹐作業中止.....3");
    // A time-out and a cancel both answer ERR01, so IsCancelled is what tells them apart.
    EXPECT_FALSE(session.IsCancelled());
  }
  {
    // The first block left cancelAt at 0, so polls is still 0 and the fourth poll of this wait
    // cancels.
    status.cancelAt = 4;
    // With an hour's limit the cancel, not the clock, must end the wait.
    NetSession session(&status, {}, {std::chrono::hours(1), {}});
    ASSERT_EQ(session.HttpConnect(local(silent.port())), 0);
    EXPECT_EQ(session.HttpGet("/tpvdll/tpvapi.dll", 10), "ERR01");
    EXPECT_TRUE(session.IsCancelled());
    EXPECT_EQ(status.shown, "等待主機回應中....3");
  }
}

// ---- FTP against pyftpdlib

class FtpSessionTest : public NetSessionTest {
 protected:
  FtpSessionTest() { fs::create_directory(root.path / "QOR"); }
  // Returns 0 on success and -1 on refusal, as FtpConnect does.
  int connect(NetSession& session, const nettest::PythonServer& server,
              const std::string& password = "secret") {
    return session.FtpConnect(local(server.port()), "temple", password);
  }
  nettest::TempDir root, data;
};

TEST_F(FtpSessionTest, DownloadAndUploadInTheFolderWithProgress) {
  auto server = nettest::ftpServer(root.path);
  const std::string program = nettest::pattern(150'001);
  nettest::writeFile(root.path / "QOR" / "QOR_UPD.EXE", program);
  nettest::writeFile(data.path / "dbf00.zip", nettest::pattern(70'000));
  launchertest::ProgressLog log;
  NetSession session(&status, log.maker());
  ASSERT_EQ(connect(session, server), 0) << session.reason();
  // FtpChDir reports success with a non-zero value, the reverse of FtpConnect, FtpGet and FtpPut,
  // where 0 is success.
  ASSERT_NE(session.FtpChDir("QOR"), 0) << session.reason();
  ASSERT_EQ(session.FtpGet("QOR_UPD.EXE", data.path / "QOR_UPD.EXE"), 0) << session.reason();
  EXPECT_EQ(nettest::readFile(data.path / "QOR_UPD.EXE"), program);
  EXPECT_EQ(log.progress.lower, 1);
  // The range counts steps of 51200 bytes: 150,001 / 51200 is 2, plus 1 for the rest gives 3.
  EXPECT_EQ(log.progress.upper, 150'001 / 51200 + 1);
  EXPECT_EQ(log.progress.texts.front(), "QOR_UPD.EXE ==> QOR_UPD.EXE 150,001 Bytes");

  ASSERT_EQ(session.FtpPut(data.path / "dbf00.zip", "dbf00.zip"), 0) << session.reason();
  EXPECT_EQ(nettest::readFile(root.path / "QOR" / "dbf00.zip"), nettest::pattern(70'000));
  // No .part file may stay beside the finished upload.
  EXPECT_FALSE(fs::exists(root.path / "QOR" / "dbf00.zip.part"));
  // One log serves both transfers, so the first text belongs to the download and the last to the
  // upload.
  EXPECT_EQ(log.progress.texts.back(), "dbf00.zip ==> dbf00.zip 70,000 Bytes");
  EXPECT_EQ(session.TakeError(), 0);
}

TEST_F(FtpSessionTest, RefusedLogonFolderOrNamesFail) {
  auto server = nettest::ftpServer(root.path);
  {
    NetSession session(&status, {});
    EXPECT_EQ(connect(session, server, "wrong"), -1);
    EXPECT_EQ(session.TakeError(), 1);
  }
  NetSession session(&status, {});
  ASSERT_EQ(connect(session, server), 0);
  // An unknown folder, a path upwards, a name with a line break, which would end the FTP command
  // early, and an empty name all give 0, which here means failure. The session must still be
  // usable afterwards.
  for (const char* folder : {"NONE", "../etc", "QOR\r\nDELE x", ""})
    EXPECT_EQ(session.FtpChDir(folder), 0) << folder;
  ASSERT_NE(session.FtpChDir("QOR"), 0);
  EXPECT_EQ(session.FtpGet("missing.exe", data.path / "missing.exe"), -1);
  for (const char* name : {"../QOR_UPD.EXE", "a/b", "x\ny"})
    EXPECT_EQ(session.FtpGet(name, data.path / "x"), -1) << name;
  // Refused downloads may not leave even an empty local file.
  EXPECT_TRUE(fs::is_empty(data.path));
}

TEST_F(FtpSessionTest, LongUserNameAndPasswordGoWhole) {
  const std::string user = "temple_office_user_of_thirty_two",
                    password = "a-password-of-24-letters";
  auto server = nettest::ftpServer(root.path, {"--user", user, "--password", password});
  NetSession session(&status, {});
  EXPECT_EQ(session.FtpConnect(local(server.port()), user, password), 0) << session.reason();
  // The first ten characters alone are refused, so the logon above can succeed only if the name
  // was sent in full.
  EXPECT_EQ(session.FtpConnect(local(server.port()), user.substr(0, 10), password), -1);
}

TEST_F(FtpSessionTest, CutTransfersLeaveNothingUnderTheFinalName) {
  nettest::writeFile(root.path / "QOR" / "QOR_UPD.EXE", nettest::pattern(300'000));
  {
    auto server = nettest::ftpServer(root.path, {"--cut-download", "100000"});
    NetSession session(&status, {});
    ASSERT_EQ(connect(session, server), 0);
    ASSERT_NE(session.FtpChDir("QOR"), 0);
    EXPECT_EQ(session.FtpGet("QOR_UPD.EXE", data.path / "QOR_UPD.EXE"), -1);
    // This must be checked before the upload's source file is written into the same folder.
    EXPECT_TRUE(fs::is_empty(data.path));
  }
  // The file is far larger than the 65536 given to the server, so the cut falls within the upload.
  nettest::writeFile(data.path / "dbf00.zip", nettest::pattern(3'000'000));
  auto server = nettest::ftpServer(root.path, {"--cut-upload", "65536"});
  NetSession session(&status, {});
  ASSERT_EQ(connect(session, server), 0);
  ASSERT_NE(session.FtpChDir("QOR"), 0);
  EXPECT_EQ(session.FtpPut(data.path / "dbf00.zip", "dbf00.zip"), -1);
  EXPECT_FALSE(fs::exists(root.path / "QOR" / "dbf00.zip"));
}

TEST_F(FtpSessionTest, CancelInTheProgressWindowStopsTheDownload) {
  auto server = nettest::ftpServer(root.path);
  // The file is large so that the transfer is still running when the first poll cancels it.
  nettest::writeFile(root.path / "QOR" / "QOR_UPD.EXE", nettest::pattern(20'000'000));
  launchertest::ProgressLog log;
  log.progress.cancelAtPoll = 1;
  NetSession session(&status, log.maker());
  ASSERT_EQ(connect(session, server), 0);
  ASSERT_NE(session.FtpChDir("QOR"), 0);
  EXPECT_EQ(session.FtpGet("QOR_UPD.EXE", data.path / "QOR_UPD.EXE"), -1);
  // The download returns -1 for failures as well; this shows that the cancel was the cause.
  EXPECT_TRUE(session.IsCancelled());
  EXPECT_TRUE(fs::is_empty(data.path));
}

TEST_F(FtpSessionTest, PassiveDataGoesToTheServerNotTheNamedHost) {
  // The server names another host in its passive reply. The download can succeed only if the data
  // connection goes to the host of the control connection instead.
  auto server = nettest::ftpServer(root.path, {"--masquerade", "10.255.255.1"});
  nettest::writeFile(root.path / "QOR" / "QOR_UPD.EXE", "program");
  NetSession session(&status, {});
  ASSERT_EQ(connect(session, server), 0);
  ASSERT_NE(session.FtpChDir("QOR"), 0);
  ASSERT_EQ(session.FtpGet("QOR_UPD.EXE", data.path / "QOR_UPD.EXE"), 0) << session.reason();
  EXPECT_EQ(nettest::readFile(data.path / "QOR_UPD.EXE"), "program");
}

// A certificate for 127.0.0.1 of its own making, key and certificate in one file.
fs::path makeCertificate(const fs::path& dir) {
  const fs::path key = dir / "key.pem", cert = dir / "cert.pem", both = dir / "both.pem";
  // The address is given as an alternative name because that is what a client checks when it
  // connects by IP. The key has no passphrase, so the server can load it unattended.
  const std::string command =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout " +
      key.string() + " -out " + cert.string() + " 2>/dev/null";
  // An empty path tells the caller that openssl is missing or failed.
  if (std::system(command.c_str()) != 0) return {};
  nettest::writeFile(both, nettest::readFile(cert) + nettest::readFile(key));
  return both;
}

TEST_F(FtpSessionTest, TlsWhereOfferedAndItsCertificateIsNeverOverlooked) {
  nettest::TempDir keys;
  const fs::path pem = makeCertificate(keys.path);
  ASSERT_FALSE(pem.empty());
  // The server refuses plain FTP: only TLS gets through.
  auto server = nettest::ftpServer(root.path, {"--tls-cert", pem.string(), "--tls-required"});
  {
    // Without a certificate file the self-made certificate has no trusted issuer, so the
    // connection must fail rather than go on or fall back to plain FTP.
    NetSession untrusted(&status, {});
    EXPECT_EQ(connect(untrusted, server), -1);
    EXPECT_EQ(untrusted.reason(), "SSL peer certificate or SSH remote key was not OK");
    EXPECT_TRUE(host.boxes.empty());
  }
  // The certificate itself serves as the trusted issuer; the client gets cert.pem, without the
  // server's key.
  NetSession trusted(&status, {}, {std::chrono::seconds(10), (keys.path / "cert.pem").string()});
  ASSERT_EQ(connect(trusted, server), 0) << trusted.reason();
  EXPECT_NE(trusted.FtpChDir("QOR"), 0) << trusted.reason();
}

}  // namespace
