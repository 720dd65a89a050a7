/*
 * Scales one page to the viewport and paints it from a cached picture. PageSizeOnScreen is the
 * base for the rest: UpdateScrollBars sets the ranges from it, PageImage renders at that size, and
 * paintEvent places the result by the scroll values. Changing the page or the zoom, or scrolling,
 * asks for a repaint, and the picture is rendered anew only when the page or its size has changed.
 */
#include "report/PageView.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "report/PageRenderer.h"

namespace rpt {

namespace {

constexpr int kGapPixels = 12;  // grey around the sheet
constexpr double kMmPerInch = 25.4;

}  // namespace

// Only a reference to the document is kept, so it must outlive the view.
PageView::PageView(const Document& document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(document) {
  current_ = document.pages.empty() ? -1 : 0;
  viewport()->setAutoFillBackground(true);
  viewport()->setBackgroundRole(QPalette::Dark);
  verticalScrollBar()->setSingleStep(20);
  // A scroll bar that came and went would change the page width it fits.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
}

void PageView::SetCurrentPage(int page) {
  if (document_.pages.empty()) return;
  int index = std::clamp(page, 1, PageCount()) - 1;
  if (index == current_) return;
  current_ = index;
  verticalScrollBar()->setValue(0);
  viewport()->update();
  emit PageChanged(CurrentPage());
}

void PageView::SetZoom(Zoom zoom) {
  zoom_ = zoom;
  UpdateScrollBars();
  viewport()->update();
}

// With 800 by 594 pixels of room, an A4 page in PageWidth mode is 800 by 1131; in WholePage mode
// the scale drops to 2 and it is 420 by 594.
QSize PageView::PageSizeOnScreen() const {
  QSizeF mm = document_.setup.PageSizeMm();
  if (current_ >= 0) mm = document_.pages[static_cast<size_t>(current_)].sizeMm;
  QSize room = viewport()->size() - QSize(2 * kGapPixels, 2 * kGapPixels);
  if (mm.isEmpty() || room.width() < 1 || room.height() < 1) return QSize(1, 1);
  double scale = room.width() / mm.width();
  if (zoom_ == Zoom::WholePage) scale = std::min(scale, room.height() / mm.height());
  return QSize(std::max(1, qRound(mm.width() * scale)), std::max(1, qRound(mm.height() * scale)));
}

QImage PageView::PageImage() {
  if (current_ < 0) return QImage();
  QSize size = PageSizeOnScreen();
  const double ratio = devicePixelRatioF();
  if (imagePage_ != current_ || imageSize_ != size) {
    const Page& page = document_.pages[static_cast<size_t>(current_)];
    // The picture is made in physical pixels: an A4 page 800 wide at ratio 2 needs 1600 across,
    // about 193.5 dots per inch. The ratio set on the image below lets it draw at 800 again.
    double dpi = size.width() * ratio / (page.sizeMm.width() / kMmPerInch);
    image_ = RenderPageImage(page, dpi);
    image_.setDevicePixelRatio(ratio);
    imagePage_ = current_;
    imageSize_ = size;
  }
  return image_;
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  QImage image = PageImage();
  if (image.isNull()) return;
  QSize size = PageSizeOnScreen();
  int left = std::max(kGapPixels, (viewport()->width() - size.width()) / 2);
  int top = kGapPixels - verticalScrollBar()->value();
  painter.drawImage(QPoint(left - horizontalScrollBar()->value(), top), image);
}

void PageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void PageView::scrollContentsBy(int, int) {
  viewport()->update();
}

void PageView::UpdateScrollBars() {
  QSize size = PageSizeOnScreen() + QSize(2 * kGapPixels, 2 * kGapPixels);
  verticalScrollBar()->setPageStep(viewport()->height());
  // The size includes the gap on both sides, so the far end of the range still shows it below the
  // sheet.
  verticalScrollBar()->setRange(0, std::max(0, size.height() - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, size.width() - viewport()->width()));
}

}  // namespace rpt
