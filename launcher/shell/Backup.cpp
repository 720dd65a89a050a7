/*
 * Runs the backup as a chain of checks, each returning its own result, before anything is written.
 * After that, one status travels through writing, checking, flushing and renaming, and each step
 * runs only if the one before succeeded. The Run object ties the ends together: it words the
 * failure messages and removes the temporary file on every return that has not cleared its name.
 * The order matters, since the rename is the only step that touches the old archive.
 */
#include "launcher/shell/Backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hublib/LocalText.h"
#include "hublib/Messages.h"
#include "launcher/shell/BackupFolder.h"
#include "launcher/shell/SysMastRecord.h"
#include "launcher/shell/WriterHold.h"
#include "launcher/shell/ZipArchive.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/OpenFilesTest.h"

namespace launcher {

namespace {

namespace fs = std::filesystem;

// Every .dbf, then every .fpt file of the data directory.
std::vector<ArchiveEntry> dataFiles(const fs::path& dataDir) {
  std::vector<ArchiveEntry> entries;
  for (const char* pattern : {"*.dbf", "*.fpt"})
    for (auto& name : findFiles(dataDir, pattern)) entries.push_back({name, dataDir / name});
  return entries;
}

bool isTable(const ArchiveEntry& e) {
  const std::string ext = e.source.extension().string();
  // The extension includes its dot, hence the length of 4; setting bit 0x20 folds ASCII capitals,
  // so ".DBF" and ".dbf" both match.
  return ext.size() == 4 && (ext[1] | 0x20) == 'd' && (ext[2] | 0x20) == 'b' &&
         (ext[3] | 0x20) == 'f';
}

// A new file of a unique name beside the archive; empty when the folder
// takes no file.
fs::path reserveTemporary(const fs::path& archive) {
  // mkstemp replaces the X's in this buffer, so afterwards the pattern holds the real name. Lying
  // in the archive's own folder, the file can later be renamed without crossing file systems.
  std::string pattern = archive.string() + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

// Durably on disk before it takes the old archive's place, with the
// permissions a new file gets.
bool settle(const fs::path& file) {
  // The mask can only be read by setting another, so it is put back at once. It is needed because
  // mkstemp creates files with mode 0600; a mask of 022 gives 0644 here.
  const mode_t mask = umask(0);
  umask(mask);
  const int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool ok = fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
  close(fd);
  return ok;
}

// Flushes the directory entry, without which the rename itself might not survive a power failure.
// Errors are ignored, as the new archive is already in place.
void syncFolder(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// State of one backup attempt. A non-empty temporary_ means that the file is still to be removed.
class Run {
 public:
  Run(const fs::path& archive) : archive_(archive) {
    std::error_code ec;
    // Noted before any work, so that fail() can tell the user whether an earlier archive is still
    // there.
    hadArchive_ = fs::is_regular_file(archive, ec);
  }
  ~Run() {
    std::error_code ec;
    if (!temporary_.empty()) fs::remove(temporary_, ec);
  }

  // Adds the line about the old archive, converts all lines for display and hands the result back,
  // so callers can return it directly.
  BackupResult fail(BackupResult result, std::vector<std::string> lines) {
    lines.push_back(hadArchive_ ? "原有的備份檔未變動。" : "未產生備份檔。");
    std::vector<std::string> local;
    for (const auto& l : lines) local.push_back(hub::localText(l));
    hub::msgLines(result == BackupResult::Cancelled ? 1 : 0, local);
    return result;
  }

  fs::path archive_;
  fs::path temporary_;
  bool hadArchive_ = false;
};

}  // namespace

BackupResult OnBackup(const TableRegistry& registry, const fs::path& dataDir,
                      const ProgressMaker& makeProgress, BackupFaults* faults) {
  SysMastValues sys;
  // The index is looked for first; without it the record is not read at all.
  if (!findFile(dataDir, "SYS_MAST.CDX") || readSysMast(dataDir, SysMastRow::Record001, sys) != 0 ||
      !sys.found) {
    hub::msg(0, {hub::localText("請先進行檔案維護作業。")});
    return BackupResult::NeedsMaintenance;
  }
  const std::string folderText = backupFolderText(sys.bakPath);
  if (folderText.empty()) {
    hub::msg(0, {hub::localText("備份路徑尚未設定。")});
    return BackupResult::NoFolder;
  }
  if (hub::yn_msg(hub::localText("是否確定進行本作業?\n(") + folderText + ")") != 1)
    return BackupResult::Declined;

  const fs::path folder = backupFolder(dataDir, folderText);
  const std::string folderName = folder.string();
  Run run(archivePath(folder));
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    return run.fail(BackupResult::FolderMissing, {"備份資料夾不存在!", folderName});

  // Nothing is packed while another program has a table open, and no one
  // may start writing until the archive is checked.
  if (TestOpenFiles(registry, dataDir, makeProgress) != 0)
    return run.fail(BackupResult::TablesInUse, {"作業失敗!"});
  const std::vector<ArchiveEntry> entries = dataFiles(dataDir);
  // Declared outside the loop so that it lives until the function returns, beyond the writing, the
  // check and the rename.
  WriterHold hold;
  for (const auto& e : entries)
    if (isTable(e) && !hold.take(e.source))
      return run.fail(BackupResult::TablesInUse,
                      {"開檔測試失敗", "請確定其他使用者均已離開本系統!", e.name});

  run.temporary_ = reserveTemporary(run.archive_);
  if (run.temporary_.empty())
    return run.fail(BackupResult::FolderUnwritable, {"備份資料夾無法寫入!", folderName});

  auto progress = makeProgress(kCaptionDefault);
  progress->setRange(0, 100);
  progress->setText("備份至 " + run.archive_.string());  // the window takes UTF-8
  bool cancelled = false;
  // Maps a step's share of 0 to 1 onto its part of the bar: halfway through the check, phase(80,
  // 100) shows 90. Once cancelled is set it stays set, and each later call answers false. from and
  // to are copied because the inner function outlives the call that made it.
  auto phase = [&](int from, int to) -> ArchiveProgress {
    return [&, from, to](double done) {
      progress->setPos(from + static_cast<int>(done * (to - from)));
      if (progress->takeCancel()) cancelled = true;
      return !cancelled;
    };
  };
  std::string error;
  ArchiveStatus status = writeArchive(run.temporary_, entries, phase(0, 80), error);
  if (status == ArchiveStatus::Ok) {
    if (faults) faults->written(run.temporary_);
    status = checkArchive(run.temporary_, entries, phase(80, 100), error);
  }
  // The content must be on disk before the rename; otherwise a crash could leave the archive's
  // name on incomplete data.
  if (status == ArchiveStatus::Ok && !settle(run.temporary_)) status = ArchiveStatus::Failed;
  if (status == ArchiveStatus::Ok) {
    fs::rename(run.temporary_, run.archive_, ec);
    if (ec) {
      error = ec.message();
      status = ArchiveStatus::Failed;
    }
  }
  // The progress window goes before any closing message is shown.
  progress.reset();
  if (status == ArchiveStatus::Cancelled || cancelled)
    return run.fail(BackupResult::Cancelled, {"使用者中止作業!"});
  if (status != ArchiveStatus::Ok) return run.fail(BackupResult::Failed, {"作業失敗!", error});
  // The file now bears the archive's name; clearing this leaves the destructor nothing to remove.
  run.temporary_.clear();
  syncFolder(folder);
  hub::msg(1, {hub::localText("作業完成!")});
  return BackupResult::Done;
}

}  // namespace launcher
