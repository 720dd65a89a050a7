/*
 * Preview() gives the report the current printer index, then calls the replaceable `preview`
 * function, which by default uses the shared printer_.
 */
#include "framework/ProgramPrinter.h"

#include "report/FontTextMeasurer.h"
#include "report/Report.h"
#include "report/ReportJobs.h"

namespace framework {

ProgramPrinter::ProgramPrinter(rpt::PrinterCatalog& catalog, rpt::PrinterChooser& chooser,
                               rpt::PrinterOpener& opener)
    : catalog_(catalog), printer_(catalog, chooser, opener), index_(catalog.DefaultIndex()) {
  preview = [this](rpt::Report& report, QWidget* parent) {
    // Made once, at the first default preview, and shared by later ones.
    static const rpt::FontTextMeasurer measurer;
    return rpt::PreviewReport(report, printer_, measurer, parent);
  };
}

bool ProgramPrinter::Preview(rpt::Report& report, QWidget* parent) {
  report.printerIndex = index_;
  return preview(report, parent);
}

}  // namespace framework
