/*
 * Lays the whole report out before showing or printing it, so an error thrown by Paginate comes
 * before the printer is used.
 */
#include "report/ReportJobs.h"

#include "report/Paginator.h"
#include "report/ReportPreview.h"
#include "report/ReportPrinter.h"

namespace rpt {

bool PreviewReport(Report& report, ReportPrinter& printer, const TextMeasurer& measurer,
                   QWidget* parent) {
  Document document = Paginate(report, measurer);
  // The preview refers to the document and to the report's own index, so a printer chosen there
  // stays with the report.
  ReportPreview preview(document, printer, report.printerIndex, parent);
  preview.Exec();
  return preview.Printed();
}

bool PrintReport(Report& report, ReportPrinter& printer, const TextMeasurer& measurer,
                 bool askForPrinter, QWidget* parent) {
  Document document = Paginate(report, measurer);
  return printer.PrintStraight(document, report.printerIndex, askForPrinter, parent);
}

}  // namespace rpt
