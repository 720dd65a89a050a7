/*
 * Speaks FTP over one control socket and a new data socket for each transfer, using blocking waits
 * cut into slices so that a cancel or timeout is noticed. Commands leave through SendLine; answers
 * come through ReadLine and ReadReply, which put the last line in message_ and its first digit in
 * replyClass_, and the callers decide by that digit. Logon comes first, then Transfer, which sets
 * the type, asks the size, opens the data connection and moves the blocks. A control wait that
 * times out or is cancelled drops the connection, so later steps test control_ for null.
 */
#include "launcher/shell/net/FtpClient.h"

#include <QFile>
#include <QHostAddress>
#include <QSaveFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include "hublib/Environment.h"
#include "launcher/shell/net/NetNames.h"

namespace launcher {

namespace {

// The largest single read and also the amount that moves the progress bar one step.
constexpr int kBlock = 4096;
// A reply line longer than this is not a server we can talk to.
constexpr std::size_t kLongestLine = 8192;

// One logon step: the command code and where to go on a 2xx and on a 3xx
// reply, as positions counted in table entries (three to a step); -2 logged
// on, -1 failed.
struct LogonStep {
  int command, on2xx, on3xx;
};

// One row for each logon type, 0 being the direct logon. The first number of a step is a case of
// logonCommand, so the two must be changed together.
const std::array<std::vector<LogonStep>, 9>& logonTable() {
  static const std::array<std::vector<LogonStep>, 9> table{{
      {{0, -2, 3}, {1, -2, 6}, {2, -2, -1}},
      {{3, 6, 3}, {4, 6, -1}, {5, -1, 9}, {0, -2, 12}, {1, -2, 15}, {2, -2, -1}},
      {{3, 6, 3}, {4, 6, -1}, {6, -2, 9}, {1, -2, 12}, {2, -2, -1}},
      {{7, 3, 3}, {0, -2, 6}, {1, -2, 9}, {2, -2, -1}},
      {{3, 6, 3}, {4, 6, -1}, {0, -2, 9}, {1, -2, 12}, {2, -2, -1}},
      {{6, -2, 3}, {1, -2, 6}, {2, -2, -1}},
      {{8, 6, 3}, {4, 6, -1}, {0, -2, 9}, {1, -2, 12}, {2, -2, -1}},
      {{9, -1, 3}, {1, -2, 6}, {2, -2, -1}},
      {{10, -2, 3}, {11, -2, 6}, {2, -2, -1}},
  }};
  return table;
}

// Holds references to Logon's parameters and may not outlive that call; only host is a string of
// its own, since the port may have been added to it.
struct LogonTexts {
  const std::string &user, &password, &account, &fwUser, &fwPassword;
  std::string host;
};

std::string logonCommand(int code, const LogonTexts& t) {
  switch (code) {
    case 0:
      return "USER " + t.user;
    case 1:
      return "PASS " + t.password;
    case 2:
      return "ACCT " + t.account;
    case 3:
      return "USER " + t.fwUser;
    case 4:
      return "PASS " + t.fwPassword;
    case 5:
      return "SITE " + t.host;
    case 6:
      return "USER " + t.user + "@" + t.host;
    case 7:
      return "OPEN " + t.host;
    case 8:
      return "USER " + t.fwUser + "@" + t.host;
    case 9:
      return "USER " + t.user + "@" + t.host + " " + t.fwUser;
    case 10:
      return "USER " + t.user + "@" + t.fwUser + "@" + t.host;
    default:
      return "PASS " + t.password + "@" + t.fwPassword;
  }
}

// Reads the digits at the start and ignores what follows, so "1024 bytes" gives 1024. A leading
// blank, a negative number or one too large for 64 bits gives nothing.
std::optional<std::int64_t> number(std::string_view text) {
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end == text.data() || v < 0) return std::nullopt;
  return v;
}

// The port of a PASV reply "227 ... (h1,h2,h3,h4,p1,p2)". The host it names
// is not used: the data connection goes to the control connection's peer.
std::optional<int> passivePort(const std::string& reply) {
  const auto open = reply.find('('), close = reply.find(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  std::vector<std::int64_t> parts;
  std::string_view inner(reply.data() + open + 1, close - open - 1);
  while (true) {
    // On the last part comma is npos and substr takes all that is left; the same npos then ends
    // the loop.
    const auto comma = inner.find(',');
    const auto n = number(inner.substr(0, comma));
    if (!n || *n > 255) return std::nullopt;
    parts.push_back(*n);
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  if (parts.size() != 6) return std::nullopt;
  // The high byte comes first: "...,195,80" gives 195 * 256 + 80 = 50000.
  const int port = static_cast<int>(parts[4] * 256 + parts[5]);
  return port > 0 ? std::optional<int>(port) : std::nullopt;
}

// The size of a "213 n" reply.
std::optional<std::int64_t> sizeReply(const std::string& reply) {
  // Skips the three digits and the blank: "213 10000" gives 10000. A reply with nothing after them
  // has no size.
  return reply.size() > 4 ? number(std::string_view(reply).substr(4)) : std::nullopt;
}

QString qtPath(const std::filesystem::path& p) {
  return QString::fromStdString(p.string());
}

}  // namespace

FtpClient::FtpClient(ProgressMaker progress, WaitWatch* watch)
    : makeProgress_(std::move(progress)), watch_(watch) {}

FtpClient::~FtpClient() {
  CloseControl();
}

// Runs slice, which waits for at most the given milliseconds, until it reports success. Success is
// tested before failed, so data that came in just before the other side closed is still taken. The
// waiter, and with it the timeout, is new for each call.
template <typename Slice, typename Failed>
FtpClient::Waited FtpClient::wait(Slice slice, Failed failed, Progress* progress) {
  NetWaiter waiter(watch_, progress, timeout_);
  for (;;) {
    if (slice(static_cast<int>(NetWaiter::kSlice.count()))) return Waited::Done;
    if (failed()) return Waited::Closed;
    switch (waiter.tick()) {
      case NetWaiter::Step::Cancelled:
        return Waited::Cancelled;
      case NetWaiter::Step::TimedOut:
        return Waited::TimedOut;
      case NetWaiter::Step::Go:
        break;
    }
  }
}

void FtpClient::noteWaitFailure(Waited w, const char* closedText) {
  message_ = w == Waited::TimedOut ? kTimedOut : w == Waited::Cancelled ? kCancelled : closedText;
  // A reply may still be on its way: this connection cannot be trusted to
  // pair the next command with its answer.
  if (w != Waited::Closed) CloseControl();
}

bool FtpClient::Logon(const std::string& host, int port, const std::string& user,
                      const std::string& password, const std::string& account,
                      const std::string& fwHost, const std::string& fwUser,
                      const std::string& fwPassword, int fwPort, int logonType) {
  if (logonType < 0 || logonType > 8) return false;
  const bool direct = logonType == 0;
  // The port is added only when it is not 21. This text goes into the firewall commands; a direct
  // logon does not send it.
  LogonTexts texts{user,   password,   account,
                   fwUser, fwPassword, port == 21 ? host : host + ":" + std::to_string(port)};
  // All texts are tested before connecting, so a bad one costs no connection and no half-finished
  // logon.
  for (const std::string* text : std::initializer_list<const std::string*>{
           &texts.host, &user, &password, &account, &fwUser, &fwPassword})
    if (!commandSafe(*text)) {
      message_ = kBadText;
      return false;
    }
  if (!OpenControl(direct ? host : fwHost, direct ? port : fwPort)) return false;
  // Sends nothing and reads the server's greeting; left unread, it would be taken for the answer
  // to the first USER.
  if (!Command("")) return false;
  const auto& steps = logonTable()[static_cast<std::size_t>(logonType)];
  int position = 0;
  for (;;) {
    // Positions count table numbers, three to a step. With type 0, a 331 to USER gives position 3,
    // and 3 / 3 = 1 is the PASS step; a 230 to that gives -2, logged on.
    const LogonStep& step = steps[static_cast<std::size_t>(position / 3)];
    if (!SendLine(logonCommand(step.command, texts)) || !ReadReply()) return false;
    // Any other class ends the logon with the server's own line left in message_ as the reason.
    if (replyClass_ != 2 && replyClass_ != 3) return false;
    position = replyClass_ == 2 ? step.on2xx : step.on3xx;
    if (position == -2) return true;
    if (position == -1) {
      message_ = kLogonFailed;
      return false;
    }
  }
}

bool FtpClient::OpenControl(const std::string& host, int port) {
  CloseControl();
  message_ = kNoSocket;
  control_ = std::make_unique<QTcpSocket>();
  message_ = kNoConnect;
  if (port <= 0 || port > 65535 || host.empty()) return false;
  control_->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
  const Waited w = wait([this](int ms) { return control_->waitForConnected(ms); },
                        [this] { return control_->state() == QAbstractSocket::UnconnectedState; });
  if (w != Waited::Done) {
    noteWaitFailure(w, kNoConnect);
    CloseControl();
    return false;
  }
  return true;
}

// Ends the connection at once, without QUIT. The unread bytes go too, or they would be taken for
// answers on the next connection.
void FtpClient::CloseControl() {
  if (control_) control_->abort();
  control_.reset();
  pending_.clear();
}

bool FtpClient::SendLine(const std::string& text) {
  if (!commandSafe(text)) {
    message_ = kBadText;
    return false;
  }
  // Set beforehand, so that the plain returns below already carry a reason.
  message_ = kNetworkError;
  if (!control_) return false;
  const std::string line = text + "\r\n";
  if (control_->write(line.data(), static_cast<qint64>(line.size())) !=
      static_cast<qint64>(line.size()))
    return false;
  const Waited w = wait(
      [this](int ms) { return control_->bytesToWrite() == 0 || control_->waitForBytesWritten(ms); },
      [this] { return control_->state() != QAbstractSocket::ConnectedState; });
  if (w != Waited::Done) {
    noteWaitFailure(w, kNetworkError);
    return false;
  }
  return true;
}

bool FtpClient::ReadLine() {
  // One network read can bring several lines or part of one. What lies past the line end stays in
  // pending_ for the next call, and the network is read only when no whole line is left there.
  for (;;) {
    const auto eol = pending_.find('\n');
    if (eol != std::string::npos) {
      std::string line = pending_.substr(0, eol);
      pending_.erase(0, eol + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      message_ = line;
      // A line that does not begin with a digit leaves the class as it was.
      if (!line.empty() && line[0] >= '0' && line[0] <= '9') replyClass_ = line[0] - '0';
      return true;
    }
    if (!control_ || pending_.size() > kLongestLine) {
      message_ = kNetworkError;
      return false;
    }
    const Waited w = wait(
        [this](int ms) { return control_->bytesAvailable() > 0 || control_->waitForReadyRead(ms); },
        [this] {
          return control_->state() != QAbstractSocket::ConnectedState &&
                 control_->bytesAvailable() == 0;
        });
    if (w != Waited::Done) {
      noteWaitFailure(w, kNetworkError);
      return false;
    }
    const QByteArray bytes = control_->readAll();
    pending_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
}

bool FtpClient::ReadReply() {
  if (!ReadLine()) return false;
  // "230-" opens a reply of several lines, which ends at the first line starting with "230 ". That
  // last line also sets replyClass_ anew, whatever digits began the lines between.
  if (message_.size() <= 3 || message_[3] != '-') return true;
  const std::string code = message_.substr(0, 3);
  for (;;) {
    if (!ReadLine()) return false;
    if (message_.size() >= 4 && message_[3] == ' ' && message_.compare(0, 3, code) == 0)
      return true;
  }
}

// An empty text sends nothing and only waits for the next reply, as after a transfer. Success
// means a 2xx; commands answered by 1xx or 3xx go through SendLine and expectReply.
bool FtpClient::Command(const std::string& text) {
  if (!text.empty() && !SendLine(text)) return false;
  return ReadReply() && replyClass_ == 2;
}

bool FtpClient::expectReply(int replyClass) {
  if (!ReadReply()) return false;
  return replyClass_ == replyClass;
}

void FtpClient::Logoff() {
  // The answer to QUIT is not awaited, and without a connection the call simply fails.
  SendLine("QUIT");
  CloseControl();
}

void FtpClient::removeRemote(const std::string& name) {
  // Cleaning up must not replace the reason of the failure that led to it, so the message is put
  // back whatever the server answers.
  const std::string why = message_;
  if (control_ && SendLine("DELE " + name)) ReadReply();
  message_ = why;
}

std::unique_ptr<QTcpSocket> FtpClient::openDataConnection(bool passive, const std::string& command,
                                                          Progress* progress) {
  if (!control_) {
    message_ = kNetworkError;
    return nullptr;
  }
  if (passive) {
    if (!Command("PASV")) return nullptr;
    const auto port = passivePort(message_);
    if (!port) return nullptr;
    if (!SendLine(command)) return nullptr;
    auto data = std::make_unique<QTcpSocket>();
    // The connection is begun before the 1xx reply is read, because a server may hold that reply
    // back until the data connection is there.
    data->connectToHost(control_->peerAddress(), static_cast<quint16>(*port));
    if (!expectReply(1)) return nullptr;
    const Waited w =
        wait([&data](int ms) { return data->waitForConnected(ms); },
             [&data] { return data->state() == QAbstractSocket::UnconnectedState; }, progress);
    if (w != Waited::Done) {
      noteWaitFailure(w, kNetworkError);
      return nullptr;
    }
    return data;
  }
  message_ = kNetworkError;
  bool v4 = false;
  const quint32 local = control_->localAddress().toIPv4Address(&v4);
  QTcpServer listener;
  // PORT can name only an IPv4 address, so a control connection over IPv6 fails here. Port 0 lets
  // the system choose a free one.
  if (!v4 || !listener.listen(QHostAddress(local), 0)) return nullptr;
  const quint16 port = listener.serverPort();
  std::string address = QHostAddress(local).toString().toStdString();
  for (char& c : address)
    if (c == '.') c = ',';
  // The port goes out as two bytes: 50000 becomes 195,80. The listener is already waiting, so the
  // server can connect as soon as it gets the command.
  if (!Command("PORT " + address + "," + std::to_string(port / 256) + "," +
               std::to_string(port % 256)))
    return nullptr;
  if (!SendLine(command) || !expectReply(1)) return nullptr;
  const Waited w = wait(
      [&listener](int ms) {
        return listener.hasPendingConnections() || listener.waitForNewConnection(ms);
      },
      [] { return false; }, progress);
  if (w != Waited::Done) {
    noteWaitFailure(w, kNetworkError);
    return nullptr;
  }
  std::unique_ptr<QTcpSocket> data(listener.nextPendingConnection());
  if (!data) return nullptr;
  // The listener owns its pending sockets and is destroyed on return; without this the socket
  // would go with it and the unique_ptr would delete it again.
  data->setParent(nullptr);
  // Only the server we are logged on to may bring the data.
  bool peerV4 = false, dataV4 = false;
  // An address that is not IPv4 converts to 0, so two such addresses would compare equal; the
  // flags rule that out.
  if (control_->peerAddress().toIPv4Address(&peerV4) !=
          data->peerAddress().toIPv4Address(&dataV4) ||
      !peerV4 || !dataV4)
    return nullptr;
  return data;
}

bool FtpClient::moveBlocks(QTcpSocket& data, QIODevice& file, bool download, std::int64_t total,
                           Progress* progress, std::int64_t& moved) {
  // Rounded up: 10000 bytes give (10000 + 4095) / 4096 = 3 blocks. Beyond 65535 blocks the range
  // is capped and the bar is full before the transfer ends.
  const std::int64_t blocks = (total + kBlock - 1) / kBlock;
  if (progress) {
    progress->setRange(0, static_cast<int>(std::min<std::int64_t>(blocks, 65535)));
    progress->setStep(1);
    progress->setPos(0);
  }
  const bool gbk = hub::gbkMode();
  const char* label = download ? "己接收:" : gbk ? "己传送:" : "己傳送:";
  std::array<char, kBlock> buffer{};
  std::int64_t gathered = 0;
  moved = 0;
  for (;;) {
    qint64 n = 0;
    if (download) {
      const Waited w = wait(
          [&data](int ms) { return data.bytesAvailable() > 0 || data.waitForReadyRead(ms); },
          [&data] {
            return data.state() != QAbstractSocket::ConnectedState && data.bytesAvailable() == 0;
          },
          progress);
      // For a download, the server's closing of the data connection is the end of the file, so
      // this is the normal way out. Whether all of it came is decided by the caller.
      if (w == Waited::Closed) break;
      if (w != Waited::Done) {
        message_ = w == Waited::TimedOut ? kTimedOut : kCancelled;
        return false;
      }
      n = data.read(buffer.data(), kBlock);
      if (n < 0) {
        message_ = kNetworkError;
        return false;
      }
      if (file.write(buffer.data(), n) != n) {
        message_ = kFileError;
        return false;
      }
    } else {
      n = file.read(buffer.data(), kBlock);
      if (n < 0) {
        message_ = kFileError;
        return false;
      }
      if (n == 0) break;
      if (data.write(buffer.data(), n) != n) {
        message_ = kNetworkError;
        return false;
      }
      // Each block has to leave the socket's buffer before the next is read, so memory stays small
      // and moved does not run ahead of the sending.
      const Waited w =
          wait([&data](int ms) { return data.bytesToWrite() == 0 || data.waitForBytesWritten(ms); },
               [&data] { return data.state() != QAbstractSocket::ConnectedState; }, progress);
      if (w != Waited::Done) {
        message_ = w == Waited::TimedOut    ? kTimedOut
                   : w == Waited::Cancelled ? kCancelled
                                            : kNetworkError;
        return false;
      }
    }
    moved += n;
    gathered += n;
    if (progress) {
      progress->setText(label + std::to_string(moved));
      // Reads may be shorter than a block, so the rest is carried over: two reads of 3000 bytes
      // make 6000, one step and 1904 kept.
      for (; gathered >= kBlock; gathered -= kBlock) progress->stepIt();
      if (progress->takeCancel() != 0) {
        message_ = kCancelled;
        return false;
      }
    }
  }
  return true;
}

// After a broken transfer the server still sends its closing reply. It is read here so that the
// next command does not get it, and the first reason is kept. The result is false each time, for
// use in a return.
bool FtpClient::finishAfterFailure() {
  const std::string why = message_;
  if (control_) ReadReply();
  message_ = why;
  return false;
}

bool FtpClient::download(QTcpSocket& data, QSaveFile& file, std::int64_t remoteSize,
                         Progress* progress) {
  // This total only scales the progress bar. Completeness is judged by the server's size alone,
  // and an unknown size of -1 counts as 0 here.
  const std::int64_t total =
      expectedSize_ > 0 ? expectedSize_ : std::max<std::int64_t>(remoteSize, 0);
  std::int64_t moved = 0;
  const bool ok = moveBlocks(data, file, true, total, progress, moved);
  data.abort();
  // The unfinished file goes with the save file, never under its name.
  if (!ok) return finishAfterFailure();
  // The closing reply is taken before the sizes are compared, so a short file does not leave it
  // unread on the control connection.
  if (!Command("")) return false;
  if (remoteSize >= 0 && moved != remoteSize) {
    message_ = kIncomplete;
    return false;
  }
  // Only now does the file appear under its name; each earlier return leaves what was there before
  // untouched.
  if (!file.commit()) {
    message_ = kFileError;
    return false;
  }
  return true;
}

bool FtpClient::upload(QTcpSocket& data, QFile& file, Progress* progress) {
  std::int64_t moved = 0;
  if (!moveBlocks(data, file, false, file.size(), progress, moved)) {
    data.abort();
    return finishAfterFailure();
  }
  // Closing the data connection is how the server learns that the file is complete; its closing
  // reply can be expected only after that.
  data.disconnectFromHost();
  const Waited w = wait(
      [&data](int ms) {
        return data.state() == QAbstractSocket::UnconnectedState || data.waitForDisconnected(ms);
      },
      [] { return false; }, progress);
  if (w != Waited::Done) {
    noteWaitFailure(w, kNetworkError);
    return false;
  }
  if (!Command("")) return false;
  // The size is asked again after sending, so a local file that grew or shrank meanwhile counts as
  // incomplete.
  if (moved != file.size()) {
    message_ = kIncomplete;
    return false;
  }
  return true;
}

bool FtpClient::Transfer(const std::string& remote, const std::filesystem::path& local,
                         bool passive, bool download) {
  // The local side first: nothing is asked of the server for a file that
  // cannot be read or written here.
  QSaveFile target(qtPath(local));
  // If no temporary file can be made beside the target, open fails instead of writing straight
  // over the existing file.
  target.setDirectWriteFallback(false);
  QFile source(qtPath(local));
  if (!(download ? target.open(QIODevice::WriteOnly) : source.open(QIODevice::ReadOnly))) {
    message_ = kNoLocalFile;
    return false;
  }
  // An upload goes to a name of its own and takes the final name only when
  // the server holds all of it.
  const std::string remoteName = download ? remote : remote + ".part";
  const std::string command = (download ? "RETR " : "STOR ") + remoteName;
  if (!commandSafe(command) || !commandSafe("RNTO " + remote)) {
    message_ = kBadText;
    return false;
  }
  // Binary type, so that bytes are not converted. It comes before SIZE because the size a server
  // reports can depend on the type.
  if (!Command("TYPE I")) return false;
  std::int64_t remoteSize = -1;
  if (download) {
    // A server that refuses SIZE is no obstacle: remoteSize stays -1 and the comparison after the
    // download is left out. Only a lost control connection ends the transfer here.
    if (Command("SIZE " + remote)) {
      if (const auto size = sizeReply(message_)) remoteSize = *size;
    } else if (!control_) {
      return false;
    }
  }
  auto data = openDataConnection(passive, command, nullptr);
  if (!data) {
    if (!download) removeRemote(remoteName);
    return false;
  }
  std::unique_ptr<Progress> progress;
  if (makeProgress_) progress = makeProgress_(kCaptionTransfer);
  if (download) {
    // Written with this-> because the parameter download hides the method of that name.
    const bool ok = this->download(*data, target, remoteSize, progress.get());
    // The expected size serves one download; at 0 the next goes by the server's answer unless it
    // is set again.
    expectedSize_ = 0;
    return ok;
  }
  bool ok = upload(*data, source, progress.get());
  // Takes the progress display away before the closing commands, which do not report to it.
  progress.reset();
  if (ok && Command("SIZE " + remoteName)) {
    const auto held = sizeReply(message_);
    // Only a size that differs counts against the upload; a refused SIZE or an unreadable number
    // leaves it accepted.
    if (held && *held != source.size()) {
      message_ = kIncomplete;
      ok = false;
    }
  }
  // RNFR is answered by a 3xx that asks for the new name, hence expectReply(3) and not Command. If
  // either step fails, the ".part" file is removed below.
  ok = ok && control_ && SendLine("RNFR " + remoteName) && expectReply(3) &&
       Command("RNTO " + remote);
  if (!ok) removeRemote(remoteName);
  return ok;
}

}  // namespace launcher
