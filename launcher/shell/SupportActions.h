#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "launcher/shell/TempleStart.h"
#include "launcher/shell/net/NetSession.h"
#include "launcher/shell/net/NetSettings.h"
#include "launcher/tables/Progress.h"
#include "launcher/tables/TableRegistry.h"

namespace launcher {

// What the buttons of "連線及更版" work with.
struct SupportContext {
  std::filesystem::path dataDir;
  std::filesystem::path programDir;  // the launcher's folder: InstallDir1, the public key
  const TableRegistry* registry = nullptr;
  UpdateServer server;
  ProgressMaker progress;
  WaitWatch* watch = nullptr;
  NetSession::Options network;
  ProgramStarter start = startDetached;
  // Records the launcher's folder for the update program (InstallDir1).
  std::function<void(const std::filesystem::path& programDir)> recordInstallDir;
};

enum class SupportResult { Done, Stopped, Failed, Cancelled };

// The reachability test of the update server.
bool CheckInternet(const SupportContext& c);
// "1由Internet網站下載新版軟體": the update program and its signature into the
// data directory.
SupportResult OnDownload(const SupportContext& c);
// "2啟動新版軟體ＳＥＴＵＰ程式": Done when the update program was started and
// the launcher is to end.
SupportResult OnRunSetup(const SupportContext& c);
// "3打包並傳送資料檔給電腦公司": dbf00.zip of the data files, sent on request.
SupportResult OnSendData(const SupportContext& c);

// The files packed for the maker, in their order (c4err.log already copied
// as c4err00.log).
std::vector<std::string> supportArchiveFiles(const std::filesystem::path& dataDir);

}  // namespace launcher
