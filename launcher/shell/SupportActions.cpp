/*
 * Carries out the support buttons: download of a new version, its start, and the packing and
 * sending of the data files. Each action works from the SupportContext alone, tells the user
 * itself why it stopped, and hands back a SupportResult. The steps that need the network call
 * CheckInternet first, in a session of its own, and then open a second one for the transfer.
 * OnDownload leaves the program and its signature in the data directory, where OnRunSetup looks
 * for them.
 */
#include "launcher/shell/SupportActions.h"

#include <vector>

#include "hublib/LocalText.h"
#include "hublib/Messages.h"
#include "launcher/shell/ZipArchive.h"
#include "launcher/shell/net/UpdateSignature.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/OpenFilesTest.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

// Used both in the data directory and on the server. The patterns in supportArchiveFiles do not
// match it, so the archive never packs itself.
constexpr const char* kArchive = "dbf00.zip";

void say(std::initializer_list<const char*> lines) {
  std::vector<std::string> local;
  for (const char* l : lines) local.push_back(hub::localText(l));
  hub::msgLines(0, local);
}

// One message for each way a transfer ends badly.
SupportResult transferFailed(const NetSession& session) {
  // FtpGet and FtpPut return nonzero for a cancel as well as for an error, so the session is asked
  // which it was. It must therefore still exist when this is called.
  if (session.IsCancelled()) {
    say({"FTP 傳檔取消，作業中止!"});
    return SupportResult::Cancelled;
  }
  say({"FTP 傳檔失敗，作業中止!"});
  return SupportResult::Failed;
}

// Logged on and in the update folder, or the message said why not.
bool openUpdateFolder(NetSession& session, const SupportContext& c) {
  // The two calls are read in opposite ways: FtpConnect reports success with 0, while FtpChDir
  // reports failure with 0.
  if (session.FtpConnect(c.server.ftpServer, c.server.user, c.server.password) != 0) {
    say({"FTP 連線開啟失敗，作業中止!"});
    return false;
  }
  if (session.FtpChDir(c.server.folder) == 0) {
    hub::msgLines(
        0, {hub::localText("FTP 資料夾切換檔失敗，作業中止!"), hub::localText(c.server.folder)});
    return false;
  }
  return true;
}

bool reachable(const SupportContext& c) {
  if (CheckInternet(c)) return true;
  say({"請先連上Internet再試!﹝尚未連線﹞"});
  return false;
}

// The error_code form does not throw, so a missing or locked file does not stop the action.
void removeQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

}  // namespace

bool CheckInternet(const SupportContext& c) {
  NetSession session(c.watch, {}, c.network);
  session.setTitle("Internet連線狀況檢查...");
  if (session.HttpConnect(c.server.httpHost) != 0) return false;
  session.HttpGet("/tpvdll/tpvapi.dll", 10);
  // The answer comes from the session's error and cancel state after the request; the return value
  // of HttpGet is not looked at.
  const bool ok = session.TakeError() == 0 && !session.IsCancelled();
  session.Close();
  return ok;
}

SupportResult OnDownload(const SupportContext& c) {
  // The earlier pair goes before any network step, so that a download that stops early does not
  // leave it behind for OnRunSetup.
  removeQuietly(c.dataDir / kUpdateProgram);
  removeQuietly(c.dataDir / kUpdateSignature);
  if (!reachable(c)) return SupportResult::Stopped;
  NetSession session(c.watch, c.progress, c.network);
  if (session.HttpConnect(c.server.httpHost) != 0) {
    say({"HTTP 連線失敗，作業中止!"});
    return SupportResult::Failed;
  }
  if (!openUpdateFolder(session, c)) return SupportResult::Failed;
  if (session.FtpGet(kUpdateProgram, c.dataDir / kUpdateProgram) != 0 ||
      session.FtpGet(kUpdateSignature, c.dataDir / kUpdateSignature) != 0) {
    // A program without its signature is of no use.
    removeQuietly(c.dataDir / kUpdateProgram);
    return transferFailed(session);
  }
  session.Close();
  say({"新版本下載完成，ＯＫ!", "請進行【5啟動新版軟體ＳＥＴＵＰ程式】"});
  return SupportResult::Done;
}

SupportResult OnRunSetup(const SupportContext& c) {
  // Tables still in use end the action here, before the downloaded program is even looked at.
  if (TestOpenFiles(*c.registry, c.dataDir, c.progress) != 0) return SupportResult::Stopped;
  std::string bytes;
  const auto check = checkUpdateProgram(c.dataDir / kUpdateProgram, c.dataDir / kUpdateSignature,
                                        c.programDir / kUpdateKey, bytes);
  if (check != SignatureCheck::Good) {
    // Only a program the maker signed is started.
    say({check == SignatureCheck::NoProgram ? "找不到新版軟體，請先下載!"
         : check == SignatureCheck::NoKey   ? "找不到新版軟體的驗證金鑰，無法啟動!"
                                            : "新版軟體簽章不符，不予啟動!"});
    return SupportResult::Failed;
  }
  // Works from the bytes that checkUpdateProgram filled in and not from the downloaded file's
  // path, so what is started is what was checked.
  const fs::path program = placeCheckedProgram(c.dataDir, bytes);
  if (program.empty()) {
    say({"新版軟體無法寫入資料目錄，作業中止!"});
    return SupportResult::Failed;
  }
  if (c.recordInstallDir) c.recordInstallDir(c.programDir);
  // A start that fails is not reported: the launcher ends all the same.
  c.start(program, {}, c.dataDir);
  return SupportResult::Done;
}

std::vector<std::string> supportArchiveFiles(const fs::path& dataDir) {
  std::vector<std::string> names = findFiles(dataDir, "*.dbf");
  if (findFile(dataDir, "c4err.log")) names.push_back("c4err00.log");
  for (const char* pattern : {"*.mdb", "*.fpt", "*.xls"})
    for (auto& n : findFiles(dataDir, pattern)) names.push_back(n);
  return names;
}

SupportResult OnSendData(const SupportContext& c) {
  // Unlike in OnRunSetup, the user may override open tables here; any answer but 1 stops.
  if (TestOpenFiles(*c.registry, c.dataDir, c.progress) != 0 &&
      hub::yn_msg(hub::localText("強制執行？")) != 1)
    return SupportResult::Stopped;
  // Earlier work files are not the customer's data.
  for (const auto& name : findFiles(c.dataDir, "#*.dbf")) removeQuietly(c.dataDir / name);
  removeQuietly(c.dataDir / kArchive);
  // The copy has to exist before supportArchiveFiles is called, because that lists c4err00.log as
  // soon as it finds c4err.log.
  if (const auto log = findFile(c.dataDir, "c4err.log")) {
    std::error_code ec;
    fs::copy_file(*log, c.dataDir / "c4err00.log", fs::copy_options::overwrite_existing, ec);
  }
  std::vector<ArchiveEntry> entries;
  for (const auto& name : supportArchiveFiles(c.dataDir))
    entries.push_back({name, c.dataDir / name});
  std::string error;
  // The callback returns true each time, so Cancelled cannot come back and any status but Ok is a
  // packing failure.
  if (writeArchive(
          c.dataDir / kArchive, entries, [](double) { return true; }, error) != ArchiveStatus::Ok) {
    hub::msgLines(0, {hub::localText("打包失敗，作業中止!"), hub::localText(error)});
    return SupportResult::Failed;
  }
  // Declining still leaves the finished archive in the data directory; only the sending is
  // skipped.
  if (hub::yn_msg(hub::localText("打包已完畢！\n是否連上網際網路並傳送資料？")) != 1)
    return SupportResult::Stopped;
  if (!reachable(c)) return SupportResult::Stopped;
  NetSession session(c.watch, c.progress, c.network);
  if (!openUpdateFolder(session, c)) return SupportResult::Failed;
  if (session.FtpPut(c.dataDir / kArchive, kArchive) != 0) return transferFailed(session);
  session.Close();
  say({"備份資料上傳完成，ＯＫ!"});
  return SupportResult::Done;
}

}  // namespace launcher
