#pragma once

class QWidget;

namespace rpt {

class Report;
class ReportPrinter;
class TextMeasurer;

// What the print windows do with a report: lay it out, then preview it
// (printing from there) or print it straight. The report's printer index
// follows the printer dialog. Errors of the report pack are thrown as
// ReportError.
// True when the pages were printed from the preview.
bool PreviewReport(Report& report, ReportPrinter& printer, const TextMeasurer& measurer,
                   QWidget* parent = nullptr);
// False when the printer dialog was cancelled: nothing was printed.
bool PrintReport(Report& report, ReportPrinter& printer, const TextMeasurer& measurer,
                 bool askForPrinter, QWidget* parent = nullptr);

}  // namespace rpt
