/*
 * Starts the office program once the data version fits, giving file maintenance one chance to put
 * a difference right. CheckDataVersion returns 0 for a difference, and the second check, not the
 * outcome of the maintenance, decides whether to go on. The start itself is passed in as a
 * function, with startDetached as the real one.
 */
#include "launcher/shell/TempleStart.h"

#include <QProcess>
#include <QStringList>

#include "hublib/LocalText.h"
#include "hublib/Messages.h"
#include "launcher/shell/DataVersion.h"
#include "launcher/shell/ProgramFolder.h"

namespace launcher {

TempleResult OnTemple(const std::filesystem::path& dataDir,
                      const std::function<void()>& runFileMaintenance,
                      const ProgramStarter& start) {
  if (CheckDataVersion(dataDir) == 0) {
    hub::msg(1, {hub::localText("資料版本不一致"),
                 hub::localText("請先進行【檔案維護】之【更版】作業!")});
    runFileMaintenance();
    // Left, cancelled or failed: the office program would meet tables it
    // does not know.
    if (CheckDataVersion(dataDir) == 0) return TempleResult::VersionDiffers;
  }
  const std::filesystem::path program = programFile(kOfficeProgram);
  if (!start(program, {dataDir.string()}, dataDir)) {
    hub::msg(0, {hub::localText("程式啟動失敗!"), hub::localText(program.string())});
    return TempleResult::StartFailed;
  }
  return TempleResult::Started;
}

bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workDir) {
  QStringList args;
  // Each argument stays a list element of its own, so a data directory with blanks in its path
  // arrives as one argument.
  for (const auto& a : arguments) args << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(program.string()), args,
                                 QString::fromStdString(workDir.string()));
}

}  // namespace launcher
