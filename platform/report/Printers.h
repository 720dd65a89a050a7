#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;
class QWidget;

namespace rpt {

// The printers this machine has. Injected: a test machine has none.
class PrinterCatalog {
 public:
  virtual ~PrinterCatalog() = default;
  virtual QStringList Names() const = 0;
  // -1 when no printer is the default.
  virtual int DefaultIndex() const = 0;
};

// The printer dialog: returns the index chosen, or -1 when cancelled.
class PrinterChooser {
 public:
  virtual ~PrinterChooser() = default;
  virtual int Choose(const QStringList& names, int current, QWidget* parent) = 0;
};

// Opens a printer by name, ready to be painted on.
class PrinterOpener {
 public:
  virtual ~PrinterOpener() = default;
  virtual std::unique_ptr<QPrinter> Open(const QString& name) = 0;
};

// The real ones, over the system's print service.
class SystemPrinterCatalog : public PrinterCatalog {
 public:
  QStringList Names() const override;
  int DefaultIndex() const override;
};

class SystemPrinterOpener : public PrinterOpener {
 public:
  std::unique_ptr<QPrinter> Open(const QString& name) override;
};

}  // namespace rpt
