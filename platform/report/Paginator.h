#pragma once

#include <QPointF>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "report/BandPrint.h"
#include "report/DisplayList.h"
#include "report/PrintFonts.h"
#include "report/Report.h"
#include "report/TextMeasurer.h"

namespace rpt {

// Runs a report over its rows and lays out its pages: page header at the
// top, column headers below it, then group, detail and sub-detail bands in
// the columns, and the page footer at the foot of the page. A band that
// does not fit goes to the next column, or the next page; a band taller
// than a whole column still prints, at the top of a fresh one.
class Paginator {
 public:
  Paginator(Report& report, const TextMeasurer& measurer);

  // Hands every finished page to the sink; returns the number of pages.
  // Throws ReportError for a layout that cannot print.
  int Run(PageSink& sink);

 private:
  void CollectBands();
  void PrintRows();
  void PrintGroupsAndRow(bool firstRow);
  bool Prepare(Band& band);
  void PrintColumnBand(Band& band);
  QPointF NextSlot(double height);
  bool Fits(double height) const;
  void NewPage();
  void StartPage();
  void FinishPage(bool last);
  void Emit(Band& band, QPointF origin, double width);
  void EmitText(Element& element, double bandWidth);
  std::shared_ptr<const BandLayout>& LastLayout(const Band& band);
  const FontFace& Face(const QString& windowsName);

  Report& report_;
  const TextMeasurer& measurer_;
  PageSink* sink_ = nullptr;

  Band* pageHeader_ = nullptr;
  Band* columnHeader_ = nullptr;
  Band* detail_ = nullptr;
  Band* pageFooter_ = nullptr;
  std::vector<Band*> groups_;
  std::vector<Band*> subDetails_;
  std::vector<QString> groupKeys_;

  Page page_;
  BandPrint print_;
  // Each band's last layout: its next print shares it when nothing changed.
  std::vector<std::pair<const Band*, std::shared_ptr<const BandLayout>>> layouts_;
  QString faceName_;  // the Windows face last resolved, and what it became
  std::optional<FontFace> face_;
  int pageCount_ = 0;
  int column_ = 0;
  double columnTop_ = 0;   // below the page and column headers
  double y_ = 0;           // next free height in the column (a row of columns when across)
  double rowHeight_ = 0;   // tallest band in the current row (across)
  double bodyBottom_ = 0;  // above the page footer
  bool placedInColumn_ = false;
  bool rowsOnPage_ = false;
};

// Lays out the whole report and keeps its pages (the preview needs them all).
Document Paginate(Report& report, const TextMeasurer& measurer);

}  // namespace rpt
