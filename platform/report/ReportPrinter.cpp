/*
 * Chooses a printer, opens it and paints a document on it. PrintStraight may first run
 * ChoosePrinter, which updates the caller's index, then Print turns the index into a name and
 * PrintDocument paints the pages. Failures are thrown as ReportError, while a cancelled dialog is
 * an ordinary false.
 */
#include "report/ReportPrinter.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "report/PageRenderer.h"
#include "report/ReportError.h"

namespace rpt {

void PrintDocument(const Document& document, QPrinter& printer) {
  // Returns before the painter begins, so a document without pages starts no print job.
  if (document.pages.empty()) return;
  printer.setFullPage(true);
  if (!printer.setPageLayout(FullPageLayout(document.setup)))
    throw ReportError(
        QStringLiteral("印表機不支援此紙張：%1").arg(printer.printerName()).toStdString());
  QPainter painter;
  if (!painter.begin(&printer))
    throw ReportError(QStringLiteral("無法列印：%1").arg(printer.printerName()).toStdString());
  {
    // The inner scope destroys the renderer before the painter it draws with is ended.
    PageRenderer renderer(painter);
    for (size_t i = 0; i < document.pages.size(); ++i) {
      // begin() has already opened the first page; a break before it would put out a blank sheet.
      if (i > 0) printer.newPage();
      renderer.Render(document.pages[i]);
    }
  }
  painter.end();
}

ReportPrinter::ReportPrinter(PrinterCatalog& catalog, PrinterChooser& chooser,
                             PrinterOpener& opener)
    : catalog_(catalog), chooser_(chooser), opener_(opener) {}

bool ReportPrinter::ChoosePrinter(int& printerIndex, QWidget* parent) {
  QStringList names = catalog_.Names();
  if (names.isEmpty()) throw ReportError("沒有可用的印表機");
  int current = printerIndex >= 0 ? printerIndex : catalog_.DefaultIndex();
  int chosen = chooser_.Choose(names, current, parent);
  // An index outside the list counts as a cancel, and the caller's index stays as it was.
  if (chosen < 0 || chosen >= names.size()) return false;
  printerIndex = chosen;
  return true;
}

void ReportPrinter::Print(const Document& document, int printerIndex) {
  QStringList names = catalog_.Names();
  if (names.isEmpty()) throw ReportError("沒有可用的印表機");
  int index = printerIndex;
  // With no default printer either, -1 becomes 0 and the first printer is used.
  if (index < 0) index = std::max(catalog_.DefaultIndex(), 0);
  // Index 3 with three printers ends here; the message counts from one and names number 4.
  if (index >= names.size())
    throw ReportError(QStringLiteral("印表機不存在（第 %1 台）").arg(index + 1).toStdString());
  std::unique_ptr<QPrinter> printer = opener_.Open(names[index]);
  PrintDocument(document, *printer);
}

bool ReportPrinter::PrintStraight(const Document& document, int& printerIndex, bool askForPrinter,
                                  QWidget* parent) {
  if (askForPrinter && !ChoosePrinter(printerIndex, parent)) return false;
  Print(document, printerIndex);
  return true;
}

}  // namespace rpt
