/*
 * Wraps slip printing in a callable that loads the window's registration, builds the slip and
 * prints it.
 */
#include "forms/SlipPrint.h"

#include <QApplication>

#include "dataset/ScopeExit.h"
#include "reports/RegistrationSlip.h"

namespace forms {

TREG_MAST::SlipPrint SlipPrintOn(rpt::ReportPrinter& printer, QString organisation) {
  // The printer is held by reference and must outlive the callable; the organisation is copied.
  return [&printer, organisation](TREG_MAST& window) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ds::ScopeExit normal([] { QApplication::restoreOverrideCursor(); });
    reports::TREG_MASTB slip(reports::LoadRegistration(window.cdsMaster, window.cdsDetail),
                             organisation, window.Today());
    // The dialog's own cursor is the normal one.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Scope exits run in reverse, removing the arrow before the wait cursor.
    ds::ScopeExit waitAgain([] { QApplication::restoreOverrideCursor(); });
    reports::PrintSlip(slip.QuickRep1, printer, window.SlipPrinterName, &window);
  };
}

}  // namespace forms
