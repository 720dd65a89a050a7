#pragma once
// The start of qor_ext before any window: the data module over the data
// directory. A missing or damaged SYS_MAST ends here with a message.
#include <QString>
#include <QStringList>
#include <memory>

#include "data/TDMAIN.h"

namespace office {

struct StartResult {
  std::unique_ptr<data::TDMAIN> module;
  QString error;  // the message for the user when module is empty
};

StartResult OpenDataModule(const QStringList& arguments, const QString& currentDir);

}  // namespace office
