/*
 * Walks the report's rows once, gives each printed band a place on the current page and passes
 * finished pages to a sink. Run drives it: CollectBands sorts the bands into slots, StartPage
 * prints the headers and resets the position, PrintRows prints the bands of every row, and
 * FinishPage adds the footer and hands the page over. PrintColumnBand takes its place from
 * NextSlot, which may turn the page through NewPage, and Emit then stores the elements there.
 * These steps share page_, column_ and y_, so their order matters.
 */
#include "report/Paginator.h"

#include <algorithm>
#include <utility>

#include "report/PrintFonts.h"
#include "report/ReportCursor.h"
#include "report/ReportError.h"

namespace rpt {

namespace {

// Measures add up in floating point: a band that ends on the footer's edge
// fits.
constexpr double kToleranceMm = 1e-6;

void TakeOnly(Band*& slot, Band& band) {
  if (slot) throw ReportError(QStringLiteral("報表區段重複：%1").arg(band.name).toStdString());
  slot = &band;
}

}  // namespace

Paginator::Paginator(Report& report, const TextMeasurer& measurer)
    : report_(report), measurer_(measurer) {}

int Paginator::Run(PageSink& sink) {
  report_.page.Check();
  // The hook comes before CollectBands so that bands it changes are the ones checked and kept as
  // pointers.
  if (report_.beforePrint) report_.beforePrint();
  CollectBands();
  sink_ = &sink;
  pageCount_ = 0;
  layouts_.clear();
  sink.Begin(report_.page);
  bool hasRows = report_.data && report_.data->First();
  // Without rows this still gives one page of headers and footer if printIfEmpty is set; otherwise
  // the sink gets Begin and End and no page.
  if (hasRows || report_.options.printIfEmpty) {
    StartPage();
    if (hasRows) PrintRows();
    FinishPage(true);
  }
  sink.End();
  return pageCount_;
}

void Paginator::CollectBands() {
  pageHeader_ = columnHeader_ = detail_ = pageFooter_ = nullptr;
  groups_.clear();
  subDetails_.clear();
  for (Band& band : report_.bands) {
    if (band.heightMm < 0)
      throw ReportError(QStringLiteral("報表區段高度不正確：%1").arg(band.name).toStdString());
    switch (band.kind) {
      case BandKind::PageHeader:
        TakeOnly(pageHeader_, band);
        break;
      case BandKind::ColumnHeader:
        TakeOnly(columnHeader_, band);
        break;
      case BandKind::Detail:
        TakeOnly(detail_, band);
        break;
      case BandKind::PageFooter:
        TakeOnly(pageFooter_, band);
        break;
      case BandKind::Group:
        if (!band.groupKey)
          throw ReportError(QStringLiteral("群組區段沒有群組鍵：%1").arg(band.name).toStdString());
        groups_.push_back(&band);
        break;
      case BandKind::SubDetail:
        if (!band.cursor)
          throw ReportError(QStringLiteral("子明細區段沒有資料：%1").arg(band.name).toStdString());
        subDetails_.push_back(&band);
        break;
    }
  }
  groupKeys_.assign(groups_.size(), QString());
}

void Paginator::PrintRows() {
  bool firstRow = true;
  do {
    PrintGroupsAndRow(firstRow);
    firstRow = false;
  } while (report_.data->Next());
}

void Paginator::PrintGroupsAndRow(bool firstRow) {
  // A change of an outer group starts every group inside it again.
  size_t changed = firstRow ? 0 : groups_.size();
  // Every key is stored, even past a change, for the next row to compare with. From (A, 1) to (A,
  // 2) changed is 1 and only the inner group prints; from (A, 2) to (B, 2) it is 0 and both do.
  for (size_t i = 0; i < groups_.size(); ++i) {
    QString key = groups_[i]->groupKey();
    if (key != groupKeys_[i]) changed = std::min(changed, i);
    groupKeys_[i] = std::move(key);
  }
  for (size_t i = changed; i < groups_.size(); ++i) {
    Band& group = *groups_[i];
    if (!Prepare(group)) continue;
    // No blank page: the first group of a page does not break it.
    if (group.forceNewPage && rowsOnPage_) NewPage();
    PrintColumnBand(group);
  }
  if (detail_ && Prepare(*detail_)) PrintColumnBand(*detail_);
  for (Band* sub : subDetails_) {
    if (!sub->cursor->First()) continue;
    do {
      if (Prepare(*sub)) PrintColumnBand(*sub);
    } while (sub->cursor->Next());
  }
}

// Runs before a place is looked for, so a height set by the hook counts; the hook can also turn
// off this one print.
bool Paginator::Prepare(Band& band) {
  bool print = band.enabled;
  if (print && band.beforePrint) band.beforePrint(band, print);
  return print;
}

void Paginator::PrintColumnBand(Band& band) {
  // Comes first because it may start a new page, which clears rowsOnPage_.
  QPointF origin = NextSlot(band.heightMm);
  rowsOnPage_ = true;
  Emit(band, origin, report_.page.ColumnWidthMm());
}

QPointF Paginator::NextSlot(double height) {
  const PageSetup& setup = report_.page;
  if (setup.columnOrder == ColumnOrder::AcrossThenDown) {
    // The row is full: bands of 10, 12 and 8 in three columns move y_ down by 12, the tallest.
    if (column_ == setup.columns) {
      y_ += rowHeight_;
      rowHeight_ = 0;
      column_ = 0;
    }
    // A band too tall for an empty page prints there anyway; turning the page again would only
    // leave a blank one.
    if (!Fits(height) && placedInColumn_) NewPage();
    QPointF origin(setup.ColumnLeftMm(column_), y_);
    rowHeight_ = std::max(rowHeight_, height);
    ++column_;
    placedInColumn_ = true;
    return origin;
  }
  if (!Fits(height) && placedInColumn_) {
    if (column_ + 1 < setup.columns) {
      ++column_;
      y_ = columnTop_;
    } else {
      NewPage();
    }
  }
  QPointF origin(setup.ColumnLeftMm(column_), y_);
  y_ += height;
  placedInColumn_ = true;
  return origin;
}

bool Paginator::Fits(double height) const {
  return y_ + height <= bodyBottom_ + kToleranceMm;
}

void Paginator::NewPage() {
  FinishPage(false);
  StartPage();
}

void Paginator::StartPage() {
  const PageSetup& setup = report_.page;
  page_ = Page{pageCount_ + 1, setup.PageSizeMm(), {}};
  double top = setup.margins.top;
  const bool firstPage = page_.number == 1;
  if (pageHeader_ && (!firstPage || report_.options.firstPageHeader) &&
      (firstPage || !pageHeader_->onlyFirstPage) && Prepare(*pageHeader_)) {
    Emit(*pageHeader_, QPointF(setup.margins.left, top), setup.BodyWidthMm());
    top += pageHeader_->heightMm;
  }
  if (columnHeader_) {
    double height = 0;
    // The hook is asked for each column, so the header may print in some and not in others; the
    // tallest print sets where the body starts.
    for (int c = 0; c < setup.columns; ++c) {
      if (!Prepare(*columnHeader_)) continue;
      Emit(*columnHeader_, QPointF(setup.ColumnLeftMm(c), top), setup.ColumnWidthMm());
      height = std::max(height, columnHeader_->heightMm);
    }
    top += height;
  }
  columnTop_ = y_ = top;
  column_ = 0;
  rowHeight_ = 0;
  placedInColumn_ = false;
  rowsOnPage_ = false;
  bodyBottom_ = setup.PageSizeMm().height() - setup.margins.bottom;
  // The footer's room is kept on every page, even with onlyLastPage, because while rows are placed
  // it is not yet known whether this page is the last. On a 297 sheet with a bottom margin of 10
  // and a footer of 15 the body ends at 272.
  if (pageFooter_ && pageFooter_->enabled) bodyBottom_ -= pageFooter_->heightMm;
}

void Paginator::FinishPage(bool last) {
  const PageSetup& setup = report_.page;
  // On the last page the lastPageFooter option decides in place of onlyLastPage.
  if (pageFooter_ && (last ? report_.options.lastPageFooter : !pageFooter_->onlyLastPage) &&
      Prepare(*pageFooter_)) {
    double top = setup.PageSizeMm().height() - setup.margins.bottom - pageFooter_->heightMm;
    Emit(*pageFooter_, QPointF(setup.margins.left, top), setup.BodyWidthMm());
  }
  ++pageCount_;
  page_.items.Squeeze();
  sink_->AddPage(std::move(page_));
  page_ = Page{};
}

std::shared_ptr<const BandLayout>& Paginator::LastLayout(const Band& band) {
  for (auto& [printed, layout] : layouts_)
    if (printed == &band) return layout;
  return layouts_.emplace_back(&band, nullptr).second;
}

// Items are placed from the band's corner: the page keeps the band's layout
// once and each print's origin and values.
void Paginator::Emit(Band& band, QPointF origin, double width) {
  // This reference points into layouts_, so LastLayout must not be called for another band until
  // last is set below.
  std::shared_ptr<const BandLayout>& last = LastLayout(band);
  print_.Begin(last);
  for (Element& element : band.elements) {
    if (!element.enabled) continue;
    switch (element.kind) {
      case ElementKind::Text:
        EmitText(element, width);
        break;
      case ElementKind::Shape:
        print_.AddShape(element.name, element.shape, element.box, element.penMm);
        break;
      case ElementKind::Picture:
        if (element.picture) print_.AddPicture(element.name, element.box, element.picture);
        break;
    }
  }
  last = print_.PlaceOn(page_.items, origin);
}

const FontFace& Paginator::Face(const QString& windowsName) {
  // The returned reference lasts until another name is asked for.
  if (!face_ || faceName_ != windowsName) {
    face_ = ResolveFace(windowsName);
    faceName_ = windowsName;
  }
  return *face_;
}

void Paginator::EmitText(Element& element, double bandWidth) {
  QString value = element.field ? element.field() : element.text;
  if (element.onPrint) element.onPrint(element, value);
  // onPrint may have switched the element off or emptied the text, so this test comes after it.
  if (!element.enabled || value.isEmpty()) return;

  FontSpec spec = report_.FontOf(element);
  const FontFace& face = Face(spec.name);
  TextStyle style{face.family, spec.pointSize, spec.bold, face.vertical, element.align};
  QRectF box = element.box;
  // A box from 10 to 50 with a text 25 wide becomes 10 to 35, 25 to 50 or 17.5 to 42.5 for left,
  // right and centre.
  if (element.autoSize) {
    double width = measurer_.WidthMm(value, style);
    double center = box.center().x();
    switch (element.align) {
      case Align::Left:
        box.setWidth(width);
        break;
      case Align::Right:
        box.setLeft(box.right() - width);
        break;
      case Align::Center:
        box.setLeft(center - width / 2);
        box.setWidth(width);
        break;
    }
  }
  // Uses the width left by autoSize, so it must follow it: a box 25 wide in a band of 190 starts
  // at 165 on the right.
  if (element.alignToBand) {
    switch (element.align) {
      case Align::Left:
        box.moveLeft(0);
        break;
      case Align::Right:
        box.moveLeft(bandWidth - box.width());
        break;
      case Align::Center:
        box.moveLeft((bandWidth - box.width()) / 2);
        break;
    }
  }
  print_.AddText(element.name, box, style, value);
}

Document Paginate(Report& report, const TextMeasurer& measurer) {
  DocumentCollector collector;
  Paginator(report, measurer).Run(collector);
  return collector.Take();
}

}  // namespace rpt
