// The login, the server's password setting and the data directory's border.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "DataDirectory.h"
#include "ServerProcess.h"
#include "ServerTables.h"
#include "remote/ServerAddress.h"
#include "xbase/Codes.h"

namespace {

namespace fs = std::filesystem;

// Relays one connection to the server and keeps every byte that passed.
class Recorder {
 public:
  // On return the port is known and the relay is waiting, so id() can be used at once. One
  // Recorder serves one connection, because run() accepts once.
  explicit Recorder(int serverPort) : serverPort_(serverPort) {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in a is still zero, so the kernel picks a free one, and getsockname below reads
    // back which.
    bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 1);
    socklen_t len = sizeof a;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // The thread starts last because run() uses listen_. A client may connect even before the
    // thread reaches accept, since the listening socket queues it.
    relay_ = std::thread([this] { run(); });
  }
  // The join waits until a client has connected and one side has closed, as the relay blocks in
  // accept and poll without a time limit. The listening socket is closed only after the thread has
  // stopped using it.
  ~Recorder() {
    if (relay_.joinable()) relay_.join();
    close(listen_);
  }
  std::string id() const { return "127.0.0.1:" + std::to_string(port_); }
  // Everything seen, once both sides have closed.
  const std::string& bytes() {
    // The join also makes seen_ free to read, as the relay thread alone appends to it. A second
    // call finds nothing to join and returns the same bytes. The client must be closed before the
    // first call, or it waits on.
    if (relay_.joinable()) relay_.join();
    return seen_;
  }

 private:
  void run() {
    const int client = accept(listen_, nullptr, nullptr);
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(serverPort_));
    connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a);
    pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[65536];
    for (bool open = true; open;) {
      poll(p, 2, -1);
      for (int i = 0; i < 2; ++i) {
        // A hang-up or error counts as readable, so that read() reports it. If it were skipped,
        // poll would return at once again and again.
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
        // Zero is an orderly close and a negative count an error. Either one, from either side,
        // ends the relay in both directions. The break leaves only the inner loop, and open ends
        // the outer one.
        if (n <= 0) {
          open = false;
          break;
        }
        // Both directions go into one string in the order they were read, so a search covers what
        // the client sent and what the server answered.
        seen_.append(buffer, static_cast<std::size_t>(n));
        (void)!write(p[1 - i].fd, buffer, static_cast<std::size_t>(n));
      }
    }
    // Closing both sockets passes the end of one side on to the other.
    close(client);
    close(server);
  }

  int serverPort_;
  int listen_ = -1;
  int port_ = 0;
  std::thread relay_;
  std::string seen_;
};

TEST(ServerLogin, ThePasswordNeverCrossesTheNetworkNorReachesTheLog) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 5);
  {
    Recorder wire(f.server().port());
    CODE4* cb = code4initP();
    ASSERT_EQ(code4connect(cb, wire.id().c_str(), "89519", "PUBLIC", srvtest::kPassword, nullptr),
              0);
    DATA4* d = d4open(cb, "PEOPLE");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d4top(d), 0);
    // The client goes first, because bytes() below waits for the connection to end.
    code4initUndo(cb);
    EXPECT_NE(wire.bytes().find("PEOPLE"), std::string::npos);  // the recorder saw the talk
    // This search would also succeed on an empty recording, which is why the table name is looked
    // for first.
    EXPECT_EQ(wire.bytes().find(srvtest::kPassword), std::string::npos);
  }
  int rc = 0;
  // The refusal comes back through rc, so the handle is needed only to be released.
  code4initUndo(f.connect(&rc, "Guess1"));
  EXPECT_EQ(rc, xb::e4refused);
  const std::string log = srvtest::readFile(f.logFile());
  // Finding this entry shows that the log was written and read, which gives the two absences below
  // their meaning.
  EXPECT_NE(log.find("login refused"), std::string::npos);
  EXPECT_EQ(log.find(srvtest::kPassword), std::string::npos);
  EXPECT_EQ(log.find("Guess1"), std::string::npos);
}

TEST(ServerLogin, AWrongPasswordOrUnknownServerOpensNothing) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 5);
  // Server ids that name no server: an unknown name, a port nothing listens
  // on, stray characters.
  for (const std::string id : {"no-such-host.invalid", "127.0.0.1:1", "a b;c"}) {
    CODE4* cb = code4initP();
    code4errOff(cb, 1);
    EXPECT_EQ(code4connect(cb, id.c_str(), "89519", "PUBLIC", srvtest::kPassword, nullptr),
              xb::e4connect)
        << id;
    code4initUndo(cb);
  }
  int rc = 0;
  CODE4* cb = f.connect(&rc, "wrong");
  EXPECT_EQ(rc, xb::e4refused);
  // Nothing opens after the refusal, neither there nor here.
  EXPECT_EQ(d4open(cb, (f.data() + "/PEOPLE").c_str()), nullptr);
  // The error is still the refused login's, even after the failed open.
  EXPECT_EQ(code4errorCode(cb, 0), xb::e4refused);
  code4initUndo(cb);
}

TEST(ServerLogin, ServerIdsResolveThroughTheServersFile) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 3);
  const std::string list = f.dir().file("servers");
  // The list mixes a comment line, a name padded with several blanks and a comment behind an
  // entry. The name is written Temple here and asked for as TEMPLE below, so letter case must not
  // matter.
  srvtest::writeFile(list,
                     "# the temple's servers\n"
                     "Temple   " +
                         f.server().id() +
                         "   # main office\n"
                         "elsewhere no-such-host.invalid\n",
                     0644);
  // The variable holds for the whole process, so it is removed at the end, before other tests can
  // see it.
  setenv("XBSRV_SERVERS", list.c_str(), 1);
  CODE4* cb = code4initP();
  code4errOff(cb, 1);
  EXPECT_EQ(code4connect(cb, "TEMPLE", "89519", "PUBLIC", srvtest::kPassword, nullptr), 0);
  // A second connect on a handle already connected answers with a code of its own instead of 0.
  EXPECT_EQ(code4connect(cb, "TEMPLE", "89519", "PUBLIC", srvtest::kPassword, nullptr),
            r4connected);
  EXPECT_NE(d4open(cb, "PEOPLE"), nullptr);
  code4initUndo(cb);
  cb = code4initP();
  code4errOff(cb, 1);
  // The name is in the list, but its host ends in .invalid, a domain reserved never to resolve, so
  // the failure comes from the connection.
  EXPECT_EQ(code4connect(cb, "elsewhere", "89519", "PUBLIC", srvtest::kPassword, nullptr),
            xb::e4connect);
  code4initUndo(cb);
  unsetenv("XBSRV_SERVERS");

  using xb::remote::resolveServerId;
  EXPECT_EQ(resolveServerId("")->host, "localhost");
  // An id without a port gets 8951.
  EXPECT_EQ(resolveServerId("files.temple")->port, "8951");
  // The brackets keep the address's own colons apart from the one before the port.
  EXPECT_EQ(resolveServerId("[::1]:9000")->host, "::1");
  // 99999 is above 65535, the highest port number.
  EXPECT_FALSE(resolveServerId("host:99999"));
  EXPECT_FALSE(resolveServerId("-oProxyCommand=x"));
}

TEST(ServerSettings, NoPasswordFileOpenToOthersNorAnEmptyOne) {
  TempDir dir;
  const std::string password = dir.file("password");
  struct Case {
    const char* what;
    const char* text;
    mode_t mode;
  } cases[] = {{"readable by the group", "Lotus7\n", 0640},
               {"readable by all", "Lotus7\n", 0644},
               {"empty", "\n", 0600},
               {"missing", nullptr, 0600}};
  for (const Case& c : cases) {
    // The previous case's file goes first, so the case with a null text really finds none.
    fs::remove(password);
    if (c.text) srvtest::writeFile(password, c.text, c.mode);
    srvtest::ServerProcess server(
        {"--data", dir.path().string(), "--password-file", password, "--listen", "127.0.0.1:0"},
        dir.file("log"));
    // A server that refuses its settings reports port 0, though it was asked to listen on a free
    // port, and ends with code 2.
    EXPECT_EQ(server.port(), 0) << c.what;
    EXPECT_EQ(server.exitCode(), 2) << c.what;
  }
  srvtest::ServerProcess noPassword({"--data", dir.path().string(), "--listen", "127.0.0.1:0"},
                                    dir.file("log"));
  EXPECT_EQ(noPassword.exitCode(), 2);
}

TEST(ServerDataDirectory, NamesOutsideItAreRefused) {
  srvtest::ServerFixture f;
  srvtest::makePeople(f.data(), 3);
  fs::create_directory(f.file("sub"));
  srvtest::makePeople(f.file("sub"), 2);
  const std::string outside = f.dir().file("outside");
  fs::create_directory(outside);
  srvtest::makePeople(outside, 1);
  // The link's own path lies inside the data directory and has no dots in it. Only following it
  // shows that it leads outside.
  fs::create_directory_symlink(outside, f.file("link"));

  struct Case {
    std::string name;
    bool opens;
  } cases[] = {
      {"PEOPLE", true},
      {"people.DBF", true},
      {"SUB\\people", true},
      {f.data() + "/PEOPLE", true},
      {f.data() + "\\SUB\\PEOPLE.DBF", true},
      {"../outside/PEOPLE", false},
      {"sub/../../outside/PEOPLE", false},
      {outside + "/PEOPLE", false},
      {"/etc/passwd", false},
      {"C:\\DATA\\PEOPLE", false},
      {"link/PEOPLE", false},
  };
  int rc = 0;
  CODE4* cb = f.connect(&rc);
  ASSERT_EQ(rc, 0);
  for (const Case& c : cases) {
    DATA4* d = d4open(cb, c.name.c_str());
    EXPECT_EQ(d != nullptr, c.opens) << c.name;
    const int error = code4errorCode(cb, 0);
    if (!c.opens) {
      EXPECT_LT(error, 0) << c.name;
    }
    // Several cases name the same table in different ways, so it is closed before the next one
    // opens it.
    if (d) d4close(d);
  }
  code4initUndo(cb);

  std::string why;
  xbsrv::DataDirectory data(f.data());
  EXPECT_FALSE(data.resolve("", ".dbf", why));
  // This path begins with the data directory's text but is a sibling: for /tmp/d it would be
  // /tmp/dx/PEOPLE. A plain comparison of prefixes would let it in.
  EXPECT_FALSE(data.resolve(f.data() + "x/PEOPLE", ".dbf", why));
}

}  // namespace
