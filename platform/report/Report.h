#pragma once

#include <QString>
#include <deque>
#include <functional>

#include "report/Band.h"
#include "report/PageSetup.h"

namespace rpt {

class ReportCursor;

struct ReportOptions {
  bool firstPageHeader = true;  // the page header prints on the first page too
  bool lastPageFooter = true;   // the page footer prints on the last page too
  bool printIfEmpty = true;     // no rows still give one page
};

// A report layout: the page, the bands with their elements and hooks, and
// the rows it runs over. The paginator turns it into pages.
class Report {
 public:
  QString name;
  PageSetup page;
  ReportOptions options;
  FontSpec font{QStringLiteral("新細明體"), 10, false};
  ReportCursor* data = nullptr;  // not owned; none prints as an empty report
  // The report's printer: an index into the printers' names, -1 while
  // none is chosen (the default printer prints).
  int printerIndex = -1;
  std::function<void()> beforePrint;
  std::deque<Band> bands;

  Band& AddBand(BandKind kind, double heightMm, const QString& name = QString());
  // Throws ReportError when there is no band of that name.
  Band& Find(const QString& bandName);
  // The font an element prints in, the report's filling what it leaves open.
  FontSpec FontOf(const Element& element) const;
};

}  // namespace rpt
