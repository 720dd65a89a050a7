#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "launcher/shell/net/NetWait.h"
#include "launcher/tables/Progress.h"

class QFile;
class QIODevice;
class QSaveFile;
class QTcpSocket;

namespace launcher {

// The launcher's own blocking FTP client on TCP sockets: logon directly or
// through one of eight kinds of firewall, commands, and one file at a time
// in image mode over a passive or an active data connection. Every wait has
// a time-out and the user's cancel; a file is never left half-written under
// its final name, here or on the server.
class FtpClient {
 public:
  // Error texts of the client (English, as the server's replies are).
  static constexpr const char* kLogonFailed = "Logon failed";
  static constexpr const char* kNoSocket = "Unable to create socket";
  static constexpr const char* kNoConnect = "Unable to connect to server";
  static constexpr const char* kNoLocalFile = "Unable to open file on local machine";
  static constexpr const char* kFileError = "File error";
  static constexpr const char* kNetworkError = "Network error";
  static constexpr const char* kTimedOut = "Server did not answer in time";
  static constexpr const char* kCancelled = "Cancelled by the user";
  static constexpr const char* kIncomplete = "Transfer incomplete";
  static constexpr const char* kBadText = "Name holds a character a command cannot carry";

  // With a progress maker a transfer shows its progress window; the watch
  // sees the other waits.
  explicit FtpClient(ProgressMaker progress = {}, WaitWatch* watch = nullptr);
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Logon types 0 (direct) to 8 (the firewall kinds); true when logged on.
  bool Logon(const std::string& host, int port, const std::string& user,
             const std::string& password, const std::string& account, const std::string& fwHost,
             const std::string& fwUser, const std::string& fwPassword, int fwPort, int logonType);
  // Sends the text unless it is empty, then reads one reply: true for 2xx.
  bool Command(const std::string& text);
  // True when the server confirms the whole file.
  bool Transfer(const std::string& remote, const std::filesystem::path& local, bool passive,
                bool download);
  // The expected size of the next download, for its progress range.
  void SetFileSize(std::int64_t bytes) { expectedSize_ = bytes; }
  // "QUIT" without waiting for the answer, then the connection closes.
  void Logoff();

  // The last reply line, or the text of the last failure.
  const std::string& message() const { return message_; }
  int replyClass() const { return replyClass_; }
  // The longest wait for the server in any one step (connect, reply, data).
  void setTimeout(std::chrono::milliseconds t) { timeout_ = t; }

 private:
  enum class Waited { Done, Closed, TimedOut, Cancelled };
  template <typename Slice, typename Failed>
  Waited wait(Slice slice, Failed failed, Progress* progress = nullptr);
  void noteWaitFailure(Waited w, const char* closedText);

  bool OpenControl(const std::string& host, int port);
  void CloseControl();
  bool SendLine(const std::string& text);
  bool ReadReply();
  bool ReadLine();
  bool ReadLineFrom(QTcpSocket& socket, std::string& line);
  bool expectReply(int replyClass);
  std::unique_ptr<QTcpSocket> openDataConnection(bool passive, const std::string& command,
                                                 Progress* progress);
  bool download(QTcpSocket& data, QSaveFile& file, std::int64_t remoteSize, Progress* progress);
  bool upload(QTcpSocket& data, QFile& file, Progress* progress);
  bool moveBlocks(QTcpSocket& data, QIODevice& file, bool download, std::int64_t total,
                  Progress* progress, std::int64_t& moved);
  // After a failed transfer: takes the server's answer, keeps the reason.
  bool finishAfterFailure();
  void removeRemote(const std::string& name);

  std::string message_;
  int replyClass_ = 0;
  std::int64_t expectedSize_ = 0;
  ProgressMaker makeProgress_;
  WaitWatch* watch_;
  std::chrono::milliseconds timeout_{std::chrono::seconds(30)};
  std::unique_ptr<QTcpSocket> control_;
  std::string pending_;  // bytes of the control connection not yet read as lines
};

}  // namespace launcher
