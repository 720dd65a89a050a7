/*
 * Takes a whole maintenance job from the open-files test to the closing message. Until the lock is
 * held, a refusal returns with started still false. After that one engine object and one filPack
 * go through the registered tables, failures are collected rather than ending the run, and the
 * index check and SYS_MAST writes follow once the tables are closed.
 */
#include "launcher/tables/FileMaintenance.h"

#include "hublib/EngineSetup.h"
#include "hublib/LocalText.h"
#include "hublib/Messages.h"
#include "launcher/tables/FilPack.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/MaintenanceLock.h"
#include "launcher/tables/OpenFilesTest.h"
#include "launcher/tables/SysMastWriters.h"

namespace launcher {

namespace {

void show(int type, const std::string& utf8) {
  hub::msg(type, {hub::localText(utf8)});
}

}  // namespace

FileMaintenance::FileMaintenance(const TableRegistry& registry, std::filesystem::path dataDir,
                                 ProgressMaker makeProgress)
    : registry_(registry), dataDir_(std::move(dataDir)), makeProgress_(std::move(makeProgress)) {}

MaintenanceOutcome FileMaintenance::run(MaintenanceJob job) {
  MaintenanceOutcome out;
  // A failed test is not final: the user may answer yes and force the run.
  if (TestOpenFiles(registry_, dataDir_, makeProgress_) != 0 &&
      hub::yn_msg(hub::localText("強制執行？")) != 1)
    return out;
  const std::filesystem::path temp = dataDir_ / "TEMP";
  std::error_code ec;
  std::filesystem::create_directory(temp, ec);
  // An already existing folder is fine, so the test is whether it is there now. The lock file
  // lives in it, which is why this comes before the lock.
  if (!std::filesystem::is_directory(temp, ec)) {
    show(0, "TEMP目錄存取失敗!,作業中止。");
    return out;
  }
  // Held until run() returns, so the SYS_MAST writes below are covered too.
  MaintenanceLock lock(dataDir_);
  if (!lock.held()) {
    show(0, "另一個檔案維護作業正在進行中!,作業中止。");
    return out;
  }
  out.started = true;

  auto progress = makeProgress_(kCaptionUpgrade);
  Code4 cb;
  hub::d0init(cb);
  cb.compatibility = 30;
  // Three tables give a range of 1 to 31; starting at 1, three steps of 10 end exactly at 31.
  progress->setRange(1, registry_.count() * 10 + 1);
  progress->setStep(10);
  progress->setPos(1);
  // The same object serves every table, so floNa5Filled() can still be asked after the loop.
  filPack pack;
  pack.setCode(&cb);
  pack.setProgress(progress.get());
  pack.setTempDir(temp);
  pack.setFaults(faults_);
  if (pause_) pack.setPause(pause_);

  const bool upgrade = job == MaintenanceJob::Upgrade || job == MaintenanceJob::UpgradeAndReindex;
  if (upgrade) {
    // Old data gets FLO_NA5 with the copy of FLO_MAST, when that is copied.
    std::string ignored;
    pack.setFillFloNa5(FloNa5Due(dataDir_, ignored) == 1);
  }
  // A failure is recorded and shown, and the loop goes on to the next table.
  auto step = [&](const char* mode) {
    pack.setMode(mode);
    if (pack.process() == 0) return;
    out.failures.push_back(pack.name() + ": " + pack.errorText());
    show(0, pack.errorText());
  };
  for (const auto& entry : registry_.entries()) {
    if (entry.skip == 1) continue;
    if (progress->takeCancel()) {
      out.cancelled = true;
      break;
    }
    pack.setTable(entry.prefix, entry.name, entry.skip);
    pack.setRoutine(entry.routine);
    pack.setDataDir(entry.path);
    // With the old index deleted first, the upgrade has to make a new one: either with the rebuilt
    // table or when its tag check finds none.
    if (job == MaintenanceJob::UpgradeAndReindex) step("6");
    if (upgrade)
      step("5");
    else
      step(job == MaintenanceJob::Reindex ? "3" : "4");
    // A cancel taken inside the step is already cleared from the progress window; only the pack
    // still knows of it.
    if (pack.cancelled()) {
      out.cancelled = true;
      break;
    }
    progress->stepIt();
  }
  cb.closeAll();
  cb.initUndo();

  // A table left without its index must not be opened by the office program:
  // its data version goes, and the launcher asks for maintenance first.
  bool unindexed = false;
  // The folder is looked at afresh, so an index missing for whatever reason is found, even when
  // its step reported success.
  for (const auto& entry : registry_.entries())
    if (entry.skip != 1 && findFile(entry.path, entry.name + ".dbf") &&
        !findFile(entry.path, entry.name + ".cdx")) {
      out.failures.push_back(entry.name + ": " + "索引檔不存在! " + entry.name + ".cdx");
      unindexed = true;
    }
  if (unindexed) {
    std::string error;
    if (ClearSysMastVersion(dataDir_, error) != 0) out.failures.push_back(error);
  }

  if (upgrade) {
    std::string error;
    // Skipped when the copy of FLO_MAST has already filled the names.
    if (!pack.floNa5Filled() && FillFloNa5(dataDir_, error) != 0) out.failures.push_back(error);
    // A version stamp over a table left in the old structure would let the
    // office program open data it does not understand.
    if (out.failures.empty() && !out.cancelled) {
      if (UpdateSysMast(dataDir_, error) == 0)
        out.versionWritten = true;
      else
        out.failures.push_back(error);
    }
  }
  if (!out.failures.empty() || (upgrade && out.cancelled)) {
    std::vector<std::string> lines{hub::localText("作業未完成!")};
    for (const auto& f : out.failures) lines.push_back(hub::localText(f));
    if (out.cancelled) lines.push_back(hub::localText("使用者中止作業!"));
    if (unindexed)
      lines.push_back(hub::localText("資料版本已清除，請再進行【檔案維護】。"));
    else if (upgrade)
      lines.push_back(hub::localText("資料版本未更新。"));
    hub::msgLines(0, lines);
  } else {
    show(1, "作業完成!");
  }
  return out;
}

}  // namespace launcher
