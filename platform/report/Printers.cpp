/*
 * Answers from Qt's print support, asking the system again on each call instead of keeping a list.
 */
#include "report/Printers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace rpt {

QStringList SystemPrinterCatalog::Names() const {
  return QPrinterInfo::availablePrinterNames();
}

int SystemPrinterCatalog::DefaultIndex() const {
  // indexOf gives -1 for a name that is not listed, just what the interface promises.
  return Names().indexOf(QPrinterInfo::defaultPrinterName());
}

std::unique_ptr<QPrinter> SystemPrinterOpener::Open(const QString& name) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setPrinterName(name);
  return printer;
}

}  // namespace rpt
