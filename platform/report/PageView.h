#pragma once

#include <QAbstractScrollArea>
#include <QImage>

#include "report/DisplayList.h"

namespace rpt {

// Shows one page of a laid-out document at a time, drawn from its display
// list when it is shown: a long report opens as fast as a short one and
// holds no page pictures but the one in view.
class PageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum class Zoom { PageWidth, WholePage };

  explicit PageView(const Document& document, QWidget* parent = nullptr);

  int PageCount() const { return static_cast<int>(document_.pages.size()); }
  int CurrentPage() const { return current_ + 1; }  // from 1; 0 without pages
  // Clamped to the pages there are.
  void SetCurrentPage(int page);
  Zoom ZoomMode() const { return zoom_; }
  void SetZoom(Zoom zoom);
  // The picture of the page in view, as drawn on the screen.
  QImage PageImage();

 signals:
  void PageChanged(int page);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  QSize PageSizeOnScreen() const;
  void UpdateScrollBars();

  const Document& document_;
  int current_ = -1;
  Zoom zoom_ = Zoom::PageWidth;
  QImage image_;  // the page in view at its size on the screen
  int imagePage_ = -1;
  QSize imageSize_;
};

}  // namespace rpt
