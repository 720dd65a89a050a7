#pragma once

#include <QString>
#include <deque>
#include <functional>

#include "report/Element.h"

namespace rpt {

class ReportCursor;

// Page header and footer span the page between the margins; the others
// print in the report's columns.
enum class BandKind { PageHeader, ColumnHeader, Group, Detail, SubDetail, PageFooter };

struct Band {
  QString name;
  BandKind kind = BandKind::Detail;
  double heightMm = 0;
  bool enabled = true;
  // Elements keep their addresses as more are added (hooks may hold them).
  std::deque<Element> elements;

  // Runs before the band prints; it may change the band and its elements,
  // or clear `print` to leave the band out this time.
  std::function<void(Band& self, bool& print)> beforePrint;

  // Group: a band prints whenever the key changes from one row to the next,
  // on a new page when forceNewPage is set and the page already holds rows.
  std::function<QString()> groupKey;
  bool forceNewPage = false;

  // Sub-detail: the rows that follow each detail row (not owned).
  ReportCursor* cursor = nullptr;

  // Page header on the first page only; page footer on the last page only.
  bool onlyFirstPage = false;
  bool onlyLastPage = false;

  Element& Add(Element element);
  // Throws ReportError when the band has no element of that name.
  Element& Find(const QString& elementName);
};

}  // namespace rpt
