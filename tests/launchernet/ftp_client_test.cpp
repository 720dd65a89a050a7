/*
 * Tests an FTP client from the far side: which commands it sends, what it makes of the replies and
 * which files it leaves. One group talks to a scripted peer that records each command line, so
 * whole sequences can be compared. Another uses a real pyftpdlib process over a temporary folder
 * and compares the bytes on both sides, and a silent port serves to test the waits. Command and
 * Transfer work on the connection that Logon opened, so Logon comes first. After a call, message()
 * and replyClass() tell how it ended.
 */
#include "launcher/shell/net/FtpClient.h"

#include <gtest/gtest.h>

#include "LauncherTestSupport.h"
#include "NetTestSupport.h"

namespace {

using launcher::FtpClient;
using nettest::ScriptedPeer;
namespace fs = std::filesystem;

class FtpClientTest : public ::testing::Test {
 protected:
  // Runs before the body of each test, so the application object exists before the first FtpClient
  // is made.
  FtpClientTest() { nettest::ensureApplication(); }
};

// ---- logon sequences against a scripted control connection

struct LogonCase {
  const char* what;
  // Chooses the order of steps: 0 goes straight to the server, 1 to 8 go by way of the firewall.
  int type;
  int port;  // of the remote host, which only the commands name
  // The first rule whose prefix fits answers, so a longer prefix must stand before a shorter one
  // that also fits.
  std::vector<ScriptedPeer::Rule> rules;
  // The complete list of lines in order, without their line ends. One step too many fails as well
  // as one missing.
  std::vector<std::string> expected;
  bool loggedOn;
};

class LogonTable : public FtpClientTest, public ::testing::WithParamInterface<LogonCase> {};

// One peer plays either part. For type 0 its port is given as the server's; for the other types it
// is the firewall's, and ftp.example is never looked up but only appears in the commands.
TEST_P(LogonTable, SendsTheStepsOfItsTypeAndFollowsTheReplies) {
  const LogonCase& c = GetParam();
  ScriptedPeer peer("220 firewall ready\r\n", c.rules);
  FtpClient client;
  client.setTimeout(std::chrono::seconds(20));
  const bool direct = c.type == 0;
  // The arguments are host, port, user, password and account of the server, then host, user,
  // password and port of the firewall, then the type.
  const bool ok =
      client.Logon(direct ? "127.0.0.1" : "ftp.example", direct ? peer.port() : c.port, "user",
                   "pass", "acct", "127.0.0.1", "fwuser", "fwpass", peer.port(), c.type);
  EXPECT_EQ(ok, c.loggedOn) << client.message();
  // The peer records a line before it answers it, so the list is complete once Logon has had its
  // last reply.
  EXPECT_EQ(peer.lines(), c.expected);
  // The one refused case ends on "200 done", which is no error and would explain nothing to the
  // user, so a fixed text is expected instead of the server's line.
  if (!c.loggedOn) {
    EXPECT_EQ(client.message(), FtpClient::kLogonFailed);
  }
}

// Asks for everything a server may ask for. A 3xx reply wants the next step and a 2xx reply ends
// it: type 1 gets 331 for USER fwuser, 230 for its PASS, 331 for SITE, 331 for USER user, 332 for
// PASS pass and 230 for ACCT. The plain "USER " and "PASS " rules must stay behind the firewall's
// own.
const std::vector<ScriptedPeer::Rule> kServerAsks{{"USER fwuser@", "331 firewall password\r\n"},
                                                  {"USER fwuser", "331 firewall password\r\n"},
                                                  {"PASS fwpass", "230 firewall open\r\n"},
                                                  {"SITE ", "331 remote user\r\n"},
                                                  {"OPEN ", "220 connected\r\n"},
                                                  {"USER ", "331 password\r\n"},
                                                  {"PASS ", "332 account\r\n"},
                                                  {"ACCT acct", "230 logged on\r\n"}};

// A port other than 21 is added to the host, as in ftp.example:2121, while 21 is left out. Type 8
// has rules of its own, because kServerAsks would answer its PASS with 332 and so ask for an
// account.
INSTANTIATE_TEST_SUITE_P(
    EveryType, LogonTable,
    ::testing::Values(
        LogonCase{
            "direct, 230 at once", 0, 21, {{"USER user", "230 welcome\r\n"}}, {"USER user"}, true},
        LogonCase{"direct with password and account",
                  0,
                  21,
                  kServerAsks,
                  {"USER user", "PASS pass", "ACCT acct"},
                  true},
        LogonCase{"firewall SITE, port in the host",
                  1,
                  2121,
                  kServerAsks,
                  {"USER fwuser", "PASS fwpass", "SITE ftp.example:2121", "USER user", "PASS pass",
                   "ACCT acct"},
                  true},
        LogonCase{"firewall SITE taken as a logon is refused",
                  1,
                  21,
                  {{"USER fwuser", "331 p\r\n"},
                   {"PASS fwpass", "230 ok\r\n"},
                   {"SITE ", "200 done\r\n"}},
                  {"USER fwuser", "PASS fwpass", "SITE ftp.example"},
                  false},
        LogonCase{"firewall user@host",
                  2,
                  21,
                  kServerAsks,
                  {"USER fwuser", "PASS fwpass", "USER user@ftp.example", "PASS pass", "ACCT acct"},
                  true},
        LogonCase{"firewall OPEN",
                  3,
                  21,
                  kServerAsks,
                  {"OPEN ftp.example", "USER user", "PASS pass", "ACCT acct"},
                  true},
        LogonCase{"firewall logon then USER",
                  4,
                  21,
                  kServerAsks,
                  {"USER fwuser", "PASS fwpass", "USER user", "PASS pass", "ACCT acct"},
                  true},
        LogonCase{"user@host alone",
                  5,
                  21,
                  kServerAsks,
                  {"USER user@ftp.example", "PASS pass", "ACCT acct"},
                  true},
        LogonCase{"firewall user@host",
                  6,
                  21,
                  kServerAsks,
                  {"USER fwuser@ftp.example", "PASS fwpass", "USER user", "PASS pass", "ACCT acct"},
                  true},
        LogonCase{"user@host firewall-user",
                  7,
                  21,
                  kServerAsks,
                  {"USER user@ftp.example fwuser", "PASS pass", "ACCT acct"},
                  true},
        LogonCase{
            "user@firewall-user@host",
            8,
            21,
            {{"USER user@fwuser@ftp.example", "331 p\r\n"}, {"PASS pass@fwpass", "230 ok\r\n"}},
            {"USER user@fwuser@ftp.example", "PASS pass@fwpass"},
            true}));

TEST_F(FtpClientTest, LogonTypeOutsideTheTableFailsWithoutConnecting) {
  // The values just outside 0 to 8, on either side.
  for (int type : {9, -1}) {
    // This peer would accept the USER command at once, so a refusal can only come from the type.
    ScriptedPeer peer("220 ready\r\n", {{"USER", "230 ok\r\n"}});
    FtpClient client;
    EXPECT_FALSE(client.Logon("127.0.0.1", peer.port(), "u", "p", "", "127.0.0.1", "", "",
                              peer.port(), type));
    EXPECT_TRUE(peer.lines().empty());
  }
}

TEST_F(FtpClientTest, MultiLineRepliesAreReadToTheirLastLine) {
  // A reply that opens with "220-" ends at the first line with the same code and a space. "220-220
  // still" has the hyphen and " 220 neither" starts with a space, so only "220 ready" ends the
  // greeting. Stopping earlier would leave lines to be taken for the answer to USER.
  ScriptedPeer peer("220-Welcome\r\n220-220 still the greeting\r\n 220 neither\r\n220 ready\r\n",
                    {{"USER", "331-Password\r\n331-please\r\n331 now\r\n"},
                     {"PASS", "230 ok\r\n"},
                     {"NOOP", "200 fine\r\n"}});
  FtpClient client;
  ASSERT_TRUE(client.Logon("127.0.0.1", peer.port(), "u", "p", "", "", "", "", 0, 0))
      << client.message();
  EXPECT_TRUE(client.Command("NOOP"));
  // Would show a leftover line of an earlier reply if one had not been read.
  EXPECT_EQ(client.message(), "200 fine");
  EXPECT_EQ(peer.lines(), (std::vector<std::string>{"USER u", "PASS p", "NOOP"}));
}

TEST_F(FtpClientTest, RefusedGreetingOrLogonKeepsTheServersLine) {
  {
    ScriptedPeer peer("421 too many users\r\n", {});
    FtpClient client;
    EXPECT_FALSE(client.Logon("127.0.0.1", peer.port(), "u", "p", "", "", "", "", 0, 0));
    EXPECT_EQ(client.message(), "421 too many users");
    // The class is the first digit of the code, 4 for 421.
    EXPECT_EQ(client.replyClass(), 4);
  }
  {
    ScriptedPeer peer("220 ready\r\n", {{"USER", "331 p\r\n"}, {"PASS", "530 wrong\r\n"}});
    FtpClient client;
    EXPECT_FALSE(client.Logon("127.0.0.1", peer.port(), "u", "p", "", "", "", "", 0, 0));
    EXPECT_EQ(client.message(), "530 wrong");
  }
}

TEST_F(FtpClientTest, NoServerAtThePortCannotConnect) {
  int port = 0;
  // The system hands out a free port and the socket is closed at once, which leaves a port number
  // where connections are refused.
  close(nettest::listenSocket(port));
  FtpClient client;
  EXPECT_FALSE(client.Logon("127.0.0.1", port, "u", "p", "", "", "", "", 0, 0));
  EXPECT_EQ(client.message(), FtpClient::kNoConnect);
}

// ---- names that would carry a second command

TEST_F(FtpClientTest, LineBreaksInNamesNeverReachTheServer) {
  ScriptedPeer peer("220 ready\r\n", {{"USER", "230 ok\r\n"}, {"TYPE", "200 ok\r\n"}});
  FtpClient client;
  ASSERT_TRUE(client.Logon("127.0.0.1", peer.port(), "u", "p", "", "", "", "", 0, 0));
  nettest::TempDir dir;
  // The file exists, so the uploads below can fail only because of the remote name.
  nettest::writeFile(dir.path / "a.jpg", "x");
  // Sent as it stands, this would reach the peer as two lines, the second one a DELE.
  EXPECT_FALSE(client.Command("CWD ./site\r\nDELE important"));
  EXPECT_EQ(client.message(), FtpClient::kBadText);
  EXPECT_FALSE(client.Transfer("a.jpg\nDELE x", dir.path / "a.jpg", true, false));
  // The length is given because the literal would otherwise end at the zero byte: 5 for a.jpg, 1
  // for the zero and 6 for "DELE x" make 12.
  EXPECT_FALSE(client.Transfer(std::string("a.jpg\0DELE x", 12), dir.path / "a.jpg", true, false));
  EXPECT_EQ(client.message(), FtpClient::kBadText);
  EXPECT_FALSE(client.Logon("127.0.0.1", peer.port(), "u\r\nDELE x", "p", "", "", "", "", 0, 0));
  // The peer could also answer TYPE, so a transfer that got past the check of the name would leave
  // a second line here.
  EXPECT_EQ(peer.lines(), std::vector<std::string>{"USER u"});
}

TEST_F(FtpClientTest, PassiveReplyWithoutParenthesesStopsBeforeTheTransferCommand) {
  // The numbers are well formed, with 4,1 for port 4 * 256 + 1 = 1025; only the parentheses are
  // absent. The 550 to SIZE must not end the download, since the client is expected to get as far
  // as PASV.
  ScriptedPeer peer("220 ready\r\n", {{"USER", "230 ok\r\n"},
                                      {"TYPE", "200 ok\r\n"},
                                      {"SIZE", "550 no\r\n"},
                                      {"PASV", "227 Entering Passive Mode 127,0,0,1,4,1\r\n"}});
  FtpClient client;
  ASSERT_TRUE(client.Logon("127.0.0.1", peer.port(), "u", "p", "", "", "", "", 0, 0));
  nettest::TempDir dir;
  EXPECT_FALSE(client.Transfer("f.bin", dir.path / "f.bin", true, true));
  const auto lines = peer.lines();
  // With PASV as the last line, no RETR followed it.
  EXPECT_EQ(lines.back(), "PASV");
  EXPECT_FALSE(fs::exists(dir.path / "f.bin"));
}

// An active data connection is taken only from the server we are logged on
// to: here another address of this machine brings the data.
TEST_F(FtpClientTest, ActiveDataFromAnotherHostIsRefused) {
  // Filled in on the peer's thread when PORT arrives. It is declared before the peer, so it
  // outlives that thread, which the peer's destructor joins.
  int dataPort = 0;
  ScriptedPeer peer(
      "220 ready\r\n",
      {{"USER", "230 ok\r\n"},
       {"TYPE", "200 ok\r\n"},
       {"SIZE", "550 no\r\n"},
       {"PORT", "200 ok\r\n"},
       {"RETR", "150 opening\r\n"},
       {"DELE", "250 gone\r\n"}},
      [&](const std::string& line) -> std::string {
        int h1, h2, h3, h4, p1, p2;
        // The last two numbers are the high and low byte of the port: 200,10 gives 200 * 256 + 10
        // = 51210.
        if (std::sscanf(line.c_str(), "PORT %d,%d,%d,%d,%d,%d", &h1, &h2, &h3, &h4, &p1, &p2) == 6)
          dataPort = p1 * 256 + p2;
        // An empty text sends nothing further, so the other commands get just their scripted
        // reply.
        if (line.rfind("RETR", 0) != 0) return {};
        const int intruder = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(0x7F000002);  // 127.0.0.2
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<uint16_t>(dataPort));
        bind(intruder, reinterpret_cast<sockaddr*>(&from), sizeof from);
        connect(intruder, reinterpret_cast<sockaddr*>(&to), sizeof to);
        send(intruder, "not your file", 13, MSG_NOSIGNAL);
        close(intruder);
        // The control connection reports success, so the client has to fail by its own check of
        // where the data came from.
        return "226 done\r\n";
      });
  FtpClient client;
  client.setTimeout(std::chrono::seconds(20));
  ASSERT_TRUE(client.Logon("127.0.0.1", peer.port(), "u", "p", "", "", "", "", 0, 0));
  nettest::TempDir dir;
  EXPECT_FALSE(client.Transfer("f.bin", dir.path / "f.bin", false, true));
  // Shows that a PORT command was sent and that the other socket had a port to connect to.
  EXPECT_GT(dataPort, 0);
  EXPECT_FALSE(fs::exists(dir.path / "f.bin"));
  client.Logoff();
}

// The local file is opened before the first command: a folder that does not exist stops the
// download and a missing file stops the upload, and not even TYPE is sent.
TEST_F(FtpClientTest, UnwritableLocalFileAsksNothingOfTheServer) {
  ScriptedPeer peer("220 ready\r\n", {{"USER", "230 ok\r\n"}, {"TYPE", "200 ok\r\n"}});
  FtpClient client;
  ASSERT_TRUE(client.Logon("127.0.0.1", peer.port(), "u", "p", "", "", "", "", 0, 0));
  nettest::TempDir dir;
  EXPECT_FALSE(client.Transfer("f.bin", dir.path / "no-such-folder" / "f.bin", true, true));
  EXPECT_EQ(client.message(), FtpClient::kNoLocalFile);
  EXPECT_FALSE(client.Transfer("f.bin", dir.path / "missing.bin", true, false));
  EXPECT_EQ(client.message(), FtpClient::kNoLocalFile);
  EXPECT_EQ(peer.lines(), std::vector<std::string>{"USER u"});
}

// ---- waits that end: a server that never answers

struct CancelAtPoll : launcher::WaitWatch {
  explicit CancelAtPoll(int n) : at(n) {}
  // True asks the client to give up: with at = 3 the first two polls return false and the third
  // returns true.
  bool poll(std::chrono::milliseconds, const std::string& text) override {
    shown = text;
    return ++polls >= at;
  }
  void timedOut(const std::string& text) override { late = text; }
  void done() override { ++ended; }
  int at, polls = 0, ended = 0;
  std::string shown, late;
};

TEST_F(FtpClientTest, SilentServerTimesOutOrIsCancelled) {
  nettest::SilentServer silent;
  {
    // So many polls cannot be reached within 300 ms, so only the timeout can end this wait.
    CancelAtPoll never(1 << 30);
    FtpClient client({}, &never);
    client.setTimeout(std::chrono::milliseconds(300));
    EXPECT_FALSE(client.Logon("127.0.0.1", silent.port(), "u", "p", "", "", "", "", 0, 0));
    EXPECT_EQ(client.message(), FtpClient::kTimedOut);
    EXPECT_EQ(never.late, "回應逾時﹐作業中止.....");
    // The end of the wait must be reported after a timeout too, not just after a reply.
    EXPECT_GE(never.ended, 1);
  }
  {
    CancelAtPoll third(3);
    FtpClient client({}, &third);
    // Long enough that only the cancel can end this wait.
    client.setTimeout(std::chrono::hours(1));
    EXPECT_FALSE(client.Logon("127.0.0.1", silent.port(), "u", "p", "", "", "", "", 0, 0));
    EXPECT_EQ(client.message(), FtpClient::kCancelled);
    // Exactly three: once poll has returned true it is not asked again.
    EXPECT_EQ(third.polls, 3);
    EXPECT_EQ(third.shown, "等待主機回應中....");
  }
}

// ---- transfers against pyftpdlib

class FtpServerTest : public FtpClientTest {
 protected:
  void logon(FtpClient& client, const nettest::PythonServer& server) {
    // The port stays 0 when the child process ends without printing its PORT line, for example if
    // Python cannot start.
    ASSERT_GT(server.port(), 0);
    client.setTimeout(std::chrono::seconds(20));
    ASSERT_TRUE(client.Logon("127.0.0.1", server.port(), "temple", "secret", "", "", "", "", 0, 0))
        << client.message();
  }
  // root is the server's folder and local the client's. Both outlive a server made in a test body,
  // so the process has ended before its folder is removed.
  nettest::TempDir root, local;
};

struct TransferCase {
  bool passive;
  std::size_t size;
};

class Transfers : public FtpServerTest, public ::testing::WithParamInterface<TransferCase> {};

// Upload and download run over the same logon, so the first transfer must leave the connection fit
// for the second.
TEST_P(Transfers, UploadAndDownloadTheWholeFileWithProgress) {
  const auto [passive, size] = GetParam();
  const std::string bytes = nettest::pattern(size);
  auto server = nettest::ftpServer(root.path);
  launchertest::ProgressLog log;
  FtpClient client(log.maker());
  logon(client, server);

  nettest::writeFile(local.path / "up.bin", bytes);
  ASSERT_TRUE(client.Transfer("up.bin", local.path / "up.bin", passive, false)) << client.message();
  EXPECT_EQ(nettest::readFile(root.path / "up.bin"), bytes);
  // The .part name is only for the time of the transfer; at the end the file has its final name
  // alone.
  EXPECT_FALSE(fs::exists(root.path / "up.bin.part"));
  // Progress counts blocks of 4096 bytes, rounded up: 100003 bytes give 25, 4096 give 1 and an
  // empty file 0.
  EXPECT_EQ(log.progress.upper, static_cast<int>((size + 4095) / 4096));
  // An empty file need not show a text, and back() must not be called on an empty list.
  if (size > 0) {
    EXPECT_EQ(log.progress.texts.back(), "己傳送:" + std::to_string(size));
  }

  nettest::writeFile(root.path / "down.bin", bytes);
  ASSERT_TRUE(client.Transfer("down.bin", local.path / "down.bin", passive, true))
      << client.message();
  EXPECT_EQ(nettest::readFile(local.path / "down.bin"), bytes);
  if (size > 0) {
    EXPECT_EQ(log.progress.texts.back(), "己接收:" + std::to_string(size));
  }
  EXPECT_EQ(log.captions,
            (std::vector<int>{launcher::kCaptionTransfer, launcher::kCaptionTransfer}));
  client.Logoff();
}

// 100003 bytes are 24 full blocks and 1699 bytes more, 4096 is exactly one block, and 0 is a
// transfer without data.
INSTANTIATE_TEST_SUITE_P(PassiveAndActive, Transfers,
                         ::testing::Values(TransferCase{true, 100'003},
                                           TransferCase{false, 100'003}, TransferCase{true, 0},
                                           TransferCase{false, 4096}));

TEST_F(FtpServerTest, PassiveDataGoesToTheControlPeerNotTheNamedHost) {
  // The reply names an address nothing listens on.
  auto server = nettest::ftpServer(root.path, {"--masquerade", "10.255.255.1"});
  FtpClient client;
  logon(client, server);
  nettest::writeFile(root.path / "f.bin", "data");
  // Succeeds only if the client takes just the port from the reply and the host from the control
  // connection.
  ASSERT_TRUE(client.Transfer("f.bin", local.path / "f.bin", true, true)) << client.message();
  EXPECT_EQ(nettest::readFile(local.path / "f.bin"), "data");
}

TEST_F(FtpServerTest, DownloadCutShortLeavesTheOldFileAndNoPart) {
  // Only 5000 of the 20000 bytes arrive, and the client has to notice that by itself.
  auto server = nettest::ftpServer(root.path, {"--cut-download", "5000"});
  FtpClient client;
  logon(client, server);
  nettest::writeFile(root.path / "QOR_UPD.EXE", nettest::pattern(20'000));
  nettest::writeFile(local.path / "QOR_UPD.EXE", "old");
  EXPECT_FALSE(client.Transfer("QOR_UPD.EXE", local.path / "QOR_UPD.EXE", true, true));
  EXPECT_EQ(client.message(), FtpClient::kIncomplete);
  EXPECT_EQ(nettest::readFile(local.path / "QOR_UPD.EXE"), "old");
  // One entry in the folder means the old file and nothing beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(local.path), fs::directory_iterator()), 1);
}

TEST_F(FtpServerTest, UploadCutShortNeverTakesTheFinalName) {
  auto server = nettest::ftpServer(root.path, {"--cut-upload", "8192"});
  FtpClient client;
  logon(client, server);
  // Much more than the 8192 bytes after which the server cuts, so the break falls in the middle of
  // the upload.
  nettest::writeFile(local.path / "SIT07-05.jpg", nettest::pattern(2'000'000));
  EXPECT_FALSE(client.Transfer("SIT07-05.jpg", local.path / "SIT07-05.jpg", true, false));
  EXPECT_FALSE(fs::exists(root.path / "SIT07-05.jpg"));
}

TEST_F(FtpServerTest, CancelInTheProgressWindowStopsTheDownload) {
  auto server = nettest::ftpServer(root.path);
  launchertest::ProgressLog log;
  // Cancels at the second poll; the file is large so that the download is still under way then.
  log.progress.cancelAtPoll = 2;
  FtpClient client(log.maker());
  logon(client, server);
  nettest::writeFile(root.path / "big.bin", nettest::pattern(3'000'000));
  EXPECT_FALSE(client.Transfer("big.bin", local.path / "big.bin", true, true));
  EXPECT_EQ(client.message(), FtpClient::kCancelled);
  EXPECT_TRUE(fs::is_empty(local.path));
  // The connection still serves the next command.
  EXPECT_TRUE(client.Command("NOOP")) << client.message();
}

TEST_F(FtpServerTest, MissingRemoteFileKeepsTheServersReason) {
  auto server = nettest::ftpServer(root.path);
  FtpClient client;
  logon(client, server);
  EXPECT_FALSE(client.Transfer("none.bin", local.path / "none.bin", true, true));
  // The class of the server's refusal must still be there after the client has cleaned up its
  // local file.
  EXPECT_EQ(client.replyClass(), 5);
  EXPECT_TRUE(fs::is_empty(local.path));
}

}  // namespace
