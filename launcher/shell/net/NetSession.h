#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "launcher/shell/net/NetWait.h"
#include "launcher/tables/Progress.h"

namespace launcher {

// The launcher's Internet session: the reachability test of the update
// server over HTTP, and single files to and from its FTP server, with TLS
// where the server offers it. Certificates are always checked. Each
// operation polls every 50 ms: the watch shows the status window after two
// seconds and takes the user's cancel; an operation that sees no progress
// within the time-out fails. One session at a time in the program.
class NetSession {
 public:
  struct Options {
    std::chrono::milliseconds timeout{std::chrono::seconds(10)};
    // Certificate authorities to trust instead of the system's.
    std::string caFile;
  };

  NetSession(WaitWatch* watch, ProgressMaker progress, Options options);
  NetSession(WaitWatch* watch, ProgressMaker progress)
      : NetSession(watch, std::move(progress), Options{}) {}
  ~NetSession();
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // Title of the status window ("TPV-WAIT" at first).
  void setTitle(const std::string& utf8);

  int Close();
  // host or host:port; 0, or -1.
  int HttpConnect(const std::string& host);
  // The start of the answer, at most maxLength characters; a text beginning
  // with "ERR" on failure.
  std::string HttpGet(const std::string& path, int maxLength);
  // server or server:port; 0, or -1.
  int FtpConnect(const std::string& server, const std::string& user, const std::string& password);
  // Non-zero when the folder exists and is the current one.
  int FtpChDir(const std::string& folder);
  // 0, or -1: a local file is replaced only by the whole remote one.
  int FtpGet(const std::string& remote, const std::filesystem::path& local);
  // 0, or -1: the remote file takes its name only once the server holds all of it.
  int FtpPut(const std::filesystem::path& local, const std::string& remote);

  // The error flag, cleared by the call.
  int TakeError();
  bool IsCancelled() const { return cancelled_; }
  // The last failure as a text beginning with "ERR" (blanks when none).
  const std::string& errorText() const { return errorText_; }
  // The libcurl reason of the last failed operation.
  const std::string& reason() const { return reason_; }

 private:
  struct Handles;
  enum class Kind : int {
    HttpConnect = 1,
    FtpConnect = 2,
    HttpSend = 3,
    FtpWrite = 14,
    FtpRead = 15,
    FtpChDir = 16,
    FtpOpen = 17,
  };
  int perform(void* easy, Kind kind, Progress* progress, std::int64_t total);
  void prepareFtp(const std::string& path);
  // The transfer's window: one step for every 51,200 bytes.
  std::unique_ptr<Progress> transferProgress(std::int64_t size);
  std::string ftpUrl(const std::string& path) const;
  int fail();

  WaitWatch* watch_;
  ProgressMaker makeProgress_;
  Options options_;
  std::unique_ptr<Handles> handles_;
  bool error_ = false;
  bool cancelled_ = false;
  std::string errorText_ = "     ";
  std::string reason_;
  std::string httpHost_;
  std::string ftpServer_, ftpUser_, ftpPassword_, ftpFolder_;
  std::string progressText_;
};

}  // namespace launcher
