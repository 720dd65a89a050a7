#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/tables/CodGeni.h"
#include "launcher/tables/Progress.h"
#include "launcher/tables/TableCheck.h"
#include "launcher/tables/UpgradeFaults.h"

namespace launcher {

// One step of file maintenance on one table: the structure upgrade (mode
// '5'), or the index modes ('3' delete and rebuild the index and list its
// tags, '6' delete it only, any other: open through the table routine and
// list the tags). It does not own the engine object or the progress window.
class filPack : public CodGeni {
 public:
  filPack();

  void setRoutine(TableRoutine routine) { routine_ = routine; }
  // Prefix cut to three characters, name to eight.
  void setTable(std::string_view prefix, std::string_view name, int skip);
  void setProgress(Progress* progress) { progress_ = progress; }
  void setDataDir(const std::filesystem::path& dir) { dataDir_ = dir; }
  void setTempDir(const std::filesystem::path& dir) { tempDir_ = dir; }
  // Only the first character counts.
  void setMode(std::string_view mode) { mode_ = mode.empty() ? '\0' : mode[0]; }
  // Failure points for tests; null fails nowhere.
  void setFaults(UpgradeFaults* faults) { faults_ = faults; }
  // FLO_NA5 is filled from FLO_NA while FLO_MAST's records are copied (data
  // older than version 2.000; FLO_MAST is then copied even when its fields
  // are as defined); floNa5Filled() tells whether a copy did it.
  void setFillFloNa5(bool fill) { fillFloNa5_ = fill; }
  bool floNa5Filled() const { return floNa5Filled_; }
  // The short pauses of the tag listing; tests make them instant.
  void setPause(std::function<void(int milliseconds)> pause) { pause_ = std::move(pause); }

  char mode() const { return mode_; }
  const std::string& prefix() const { return prefix_; }
  const std::string& name() const { return name_; }
  int skip() const { return skip_; }
  const std::string& workName() const { return workName_; }
  bool cancelled() const { return cancelled_; }
  void clearCancelled() { cancelled_ = false; }
  // The last failure, UTF-8.
  const std::string& errorText() const { return errorText_; }

  // Runs the current table in the current mode with production indexes not
  // opened automatically. 0, or -1 with the error text set.
  int process();
  int indexMaint(char mode);
  // Rebuilds the empty reference copy in the reference folder.
  int clearTemp();
  // Brings the table to its defined structure without losing a record.
  int upgrade();
  void flashWin(int n);

 private:
  int fail(std::string text);
  void say(const std::string& text);
  bool takeCancel();
  int runRoutine(const std::filesystem::path& dir, int open);
  int upgradeSteps();
  int compareFields(const std::filesystem::path& dbf, bool& differ);
  int rebuildTable(const std::filesystem::path& dbf, bool fieldsDiffer);
  // Closes both tables on every way out.
  int replaceTable(DATA4* target, DATA4* org, const std::filesystem::path& dbf);
  bool confirmLosses(const std::vector<std::string>& losses);
  int checkTags();
  // Every work file but the one to keep.
  void removeWorkFiles(const std::filesystem::path& keep = {});
  // The production index of the work copy, with the tags of the reference.
  bool indexLikeReference(DATA4* target);
  bool renameFile(const std::filesystem::path& from, const std::filesystem::path& to);

  char mode_ = '\0';
  TableRoutine routine_ = nullptr;
  std::string prefix_;
  std::string name_;
  int skip_ = 0;
  Progress* progress_ = nullptr;
  std::filesystem::path dataDir_;
  std::filesystem::path tempDir_;
  std::string workName_;
  bool cancelled_ = false;
  std::string errorText_;
  UpgradeFaults* faults_ = nullptr;
  std::function<void(int)> pause_;
  bool fillFloNa5_ = false;
  bool floNa5Filled_ = false;
};

}  // namespace launcher
