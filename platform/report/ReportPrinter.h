#pragma once

#include <QStringList>

#include "report/DisplayList.h"
#include "report/Printers.h"

class QPrinter;
class QWidget;

namespace rpt {

// Paints a document on a printer, each page the whole sheet.
void PrintDocument(const Document& document, QPrinter& printer);

// Printing with the program's printers. The report's printer is an index
// into the catalog's names; -1 means none chosen yet.
class ReportPrinter {
 public:
  ReportPrinter(PrinterCatalog& catalog, PrinterChooser& chooser, PrinterOpener& opener);

  QStringList PrinterNames() const { return catalog_.Names(); }

  // The printer dialog, on the report's printer: on OK the printer chosen
  // becomes the report's. False when cancelled, the index unchanged.
  // Throws ReportError when there is no printer to choose.
  bool ChoosePrinter(int& printerIndex, QWidget* parent = nullptr);

  // Prints every page on the report's printer, or on the default printer
  // when none is chosen. Throws ReportError when there is no such printer
  // or it cannot print.
  void Print(const Document& document, int printerIndex);

  // Straight to the printer, without a preview: when asked to, the printer
  // dialog comes first, and cancelling it prints nothing. True when printed.
  bool PrintStraight(const Document& document, int& printerIndex, bool askForPrinter,
                     QWidget* parent = nullptr);

 private:
  PrinterCatalog& catalog_;
  PrinterChooser& chooser_;
  PrinterOpener& opener_;
};

}  // namespace rpt
