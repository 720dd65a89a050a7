#pragma once
// The program's printer: the installed printers and the one that every
// later preview and print of the program uses, whichever list window's
// printer box chose it. One for the program; the printers are injected (a
// test machine has none).
#include <QStringList>
#include <functional>

#include "report/Printers.h"
#include "report/ReportPrinter.h"

class QWidget;

namespace rpt {
class Report;
}

namespace framework {

class ProgramPrinter {
 public:
  ProgramPrinter(rpt::PrinterCatalog& catalog, rpt::PrinterChooser& chooser,
                 rpt::PrinterOpener& opener);

  QStringList Names() const { return catalog_.Names(); }
  // An index into Names(); -1 while none is chosen (the default prints).
  int Index() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  rpt::ReportPrinter& Printer() { return printer_; }

  // Lays out the report on the program's printer and previews it, modally;
  // the user prints from the preview. True when the pages were printed.
  // Tests put their own in `preview`.
  bool Preview(rpt::Report& report, QWidget* parent = nullptr);
  std::function<bool(rpt::Report& report, QWidget* parent)> preview;

 private:
  rpt::PrinterCatalog& catalog_;
  rpt::ReportPrinter printer_;
  int index_;
};

}  // namespace framework
