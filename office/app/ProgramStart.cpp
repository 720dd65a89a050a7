/*
 * Opens the data module and turns an exception from its constructor into a message that names the
 * data directory, leaving module empty.
 */
#include "app/ProgramStart.h"

#include <exception>

namespace office {

StartResult OpenDataModule(const QStringList& arguments, const QString& currentDir) {
  StartResult r;
  try {
    r.module = std::make_unique<data::TDMAIN>(arguments, currentDir);
  } catch (const std::exception& e) {
    r.error = QStringLiteral("無法開啟資料目錄【%1】的系統參數檔 SYS_MAST。\n%2")
                  .arg(data::dataDirFrom(arguments, currentDir), QString::fromUtf8(e.what()));
  }
  return r;
}

}  // namespace office
