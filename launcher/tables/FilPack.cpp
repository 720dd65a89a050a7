/*
 * Runs one maintenance step on one table: process() prepares the engine, then hands over to
 * upgrade() or indexMaint(). The table, routine, folders and mode must be set beforehand. The
 * routine receives this object and leaves its open table in data(), which the tag listing then
 * walks.
 */
#include "launcher/tables/FilPack.h"

#include <chrono>
#include <thread>

#include "launcher/tables/FileFinder.h"

namespace launcher {

filPack::filPack()
    : pause_([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {}

void filPack::setTable(std::string_view prefix, std::string_view name, int skip) {
  prefix_ = std::string(prefix.substr(0, 3));
  name_ = std::string(name.substr(0, 8));
  skip_ = skip;
}

int filPack::fail(std::string text) {
  errorText_ = std::move(text);
  return -1;
}

void filPack::say(const std::string& text) {
  if (progress_) progress_->setText(text);
}

bool filPack::takeCancel() {
  // The progress window forgets a cancel once asked, so it is kept here until clearCancelled().
  if (progress_ && progress_->takeCancel()) cancelled_ = true;
  return cancelled_;
}

void filPack::flashWin(int n) {
  if (progress_) progress_->flash(n);
}

int filPack::runRoutine(const std::filesystem::path& dir, int open) {
  if (routine_ == nullptr) return -1;
  setDirectory(dir);
  return routine_(open, this);
}

int filPack::process() {
  Code4* cb = code();
  if (cb == nullptr) return fail("沒有資料庫引擎!");
  errorText_.clear();
  cb->errorCode = 0;
  const int autoOpen = cb->autoOpen;
  // The caller's autoOpen comes back after the step, whether it succeeded or not; accessMode is
  // simply set to 0.
  cb->autoOpen = 0;
  const int rc = mode_ == '5' ? upgrade() : indexMaint(mode_);
  cb->autoOpen = autoOpen;
  cb->accessMode = 0;
  return rc;
}

int filPack::indexMaint(char mode) {
  Code4* cb = code();
  cb->accessMode = 1;
  say("維護中....." + dataDir_.string());
  if (skip_ == 1) return 0;
  if (mode == '3' || mode == '6') {
    say("del " + (dataDir_ / (name_ + ".cdx")).string());
    // The search ignores case, so an index spelt NAME.CDX goes as well.
    for (const auto& f : findFiles(dataDir_, name_ + ".cdx")) {
      std::error_code ec;
      std::filesystem::remove(dataDir_ / f, ec);
    }
  }
  if (!findFile(dataDir_, name_ + ".cdx")) say("REBUILDING......");
  if (mode == '6') {
    say(name_ + ".........." + "刪除 ＯＫ！");
    return 0;
  }
  // A table that cannot be opened or indexed is a failure, not an "OK".
  if (runRoutine(dataDir_, 1) != 0 || data() == nullptr) return fail("CHK_FIL 失敗!" + name_);
  say(std::string(d4alias(data())) + "..........");
  for (TAG4* t = d4tagNext(data(), nullptr); t != nullptr; t = d4tagNext(data(), t)) {
    say(std::string(t4alias(t)) + std::string(30, '.') + std::string(79, '*') + "索引 ＯＫ！");
    pause_(100);
    // A cancel only ends the listing: the table is still closed and the result is 0, so callers
    // must look at cancelled().
    if (takeCancel()) break;
  }
  d4close(data());
  // A stale pointer here would pass the null test for the next table.
  data() = nullptr;
  tag() = nullptr;
  pause_(100);
  takeCancel();
  return 0;
}

}  // namespace launcher
