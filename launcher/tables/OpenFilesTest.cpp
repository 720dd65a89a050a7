#include "launcher/tables/OpenFilesTest.h"

#include "hublib/EngineSetup.h"
#include "hublib/LocalText.h"
#include "hublib/Messages.h"
#include "hublib/TableOpen.h"
#include "launcher/tables/FileFinder.h"
#include "launcher/tables/MaintenanceLock.h"
#include "xbase/File.h"
#include "xbase/FileLock.h"
#include "xbase/PathCase.h"

namespace launcher {

namespace {

// A work table, its memo and index, and the journal a writer stopped while
// the work table was open left beside it.
bool isWorkFile(const std::filesystem::path& name) {
  const std::string stem = name.stem().string();
  const std::string ext = xb::pathcase::upper(name.extension().string());
  return stem.size() == 8 && stem[0] == '#' &&
         (ext == ".DBF" || ext == ".FPT" || ext == ".CDX" || ext == ".JNL");
}

// Every opener of a table holds its openers byte: a refused exclusive lock
// means someone has it open. A file we cannot even open counts as held.
bool heldByAnyone(const std::filesystem::path& dbf) {
  xb::File f;
  if (!f.open(dbf.string(), true)) return true;
  if (!xb::filelock::tryLock(f.fd(), xb::lockoffset::kOpeners, 1, xb::LockMode::Exclusive))
    return true;
  xb::filelock::unlock(f.fd(), xb::lockoffset::kOpeners, 1);
  return false;
}

}  // namespace

void removeLeftWorkFiles(const std::filesystem::path& dataDir) {
  if (MaintenanceLock::busy(dataDir)) return;
  for (const auto& name : findFiles(dataDir, "#*.*")) {
    const std::filesystem::path file = dataDir / name;
    if (!isWorkFile(file)) continue;
    const auto table = findFile(dataDir, file.stem().string() + ".dbf");
    if (table && heldByAnyone(*table)) continue;
    std::error_code ec;
    std::filesystem::remove(file, ec);  // one that cannot go is passed over
  }
}

int TestOpenFiles(const TableRegistry& registry, const std::filesystem::path& dataDir,
                  const ProgressMaker& makeProgress, std::string* failedFile) {
  removeLeftWorkFiles(dataDir);
  Code4 cb;
  hub::d0init(cb);
  cb.errOpen = 0;
  cb.autoOpen = 0;
  auto progress = makeProgress(kCaptionOpenTest);
  progress->setRange(1, registry.count() * 10 + 1);
  progress->setStep(10);
  progress->setPos(1);

  int result = 0;
  std::string failed;
  for (const auto& entry : registry.entries()) {
    progress->setText(entry.name);
    const auto dbf = findFile(dataDir, entry.name.substr(0, 8) + ".dbf");
    if (!dbf) continue;
    hub::checkDbfHeader(cb, dbf->string().c_str());
    // A deny-write open only keeps writers away; a program that merely
    // reads the table shows in the openers byte.
    DATA4* d = nullptr;
    if (heldByAnyone(*dbf) || hub::d0use_excl(&cb, d, dbf->string().c_str()) != 0 || d == nullptr) {
      result = -1;
      failed = dbf->filename().string();
      break;
    }
    d4close(d);
    progress->stepIt();
  }
  cb.closeAll();
  cb.initUndo();
  if (result != 0) {
    hub::msg(3, {hub::localText("開檔測試失敗"), hub::localText("請確定其他使用者均已離開本系統!"),
                 failed});
    if (failedFile) *failedFile = failed;
  }
  return result;
}

}  // namespace launcher
