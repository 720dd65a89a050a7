#include "widgets/StatusLineView.h"

#include <QPainter>
#include <QScrollBar>

namespace wdg {

StatusLineView::StatusLineView(QWidget* parent) : QAbstractScrollArea(parent) {
  setObjectName(QStringLiteral("ListBox1"));
  // Two whole lines inside the frame: a result stays in sight above the
  // quiet empty line a mode change puts after it.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFixedHeight(2 * kLineHeight + 2 * frameWidth());
  verticalScrollBar()->setSingleStep(1);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // Keys typed here would go nowhere: it never takes the focus from an edit.
  setFocusPolicy(Qt::NoFocus);
}

void StatusLineView::SetStatusLine(StatusLine* lines) {
  lines_ = lines;
  connect(lines, &StatusLine::Changed, this, &StatusLineView::ShowLast);
  ShowLast();
}

void StatusLineView::SetClearAction(QAction* action) {
  addAction(action);
}

int StatusLineView::LinesInSight() const {
  // Counted on the fixed height, which holds before the view is first
  // shown too. A line only partly in sight does not count: the last line
  // is always shown whole.
  return std::max(1, contentsRect().height() / kLineHeight);
}

int StatusLineView::TopLine() const {
  return verticalScrollBar()->value();
}

void StatusLineView::ShowLast() {
  // The scroll bar counts lines: it goes back one line a step, a page of
  // the lines in sight at a time, and its end shows the last line at the bottom.
  const int count = lines_ ? lines_->Count() : 0;
  QScrollBar* bar = verticalScrollBar();
  bar->setPageStep(LinesInSight());
  bar->setRange(0, std::max(0, count - LinesInSight()));
  bar->setValue(bar->maximum());
  viewport()->update();
}

void StatusLineView::paintEvent(QPaintEvent*) {
  if (lines_ == nullptr) return;
  QPainter painter(viewport());
  const int width = viewport()->width();
  const QBrush base = viewport()->palette().base();
  const int end = std::min(lines_->Count(), TopLine() + LinesInSight() + 1);
  for (int row = TopLine(), y = 0; row < end; ++row, y += kLineHeight) {
    const StatusLineEntry& line = lines_->Line(row);
    const QRect rect(0, y, width, kLineHeight);
    // Each line on its own ground: what the line above drew past its
    // bottom (a descender) goes under this one.
    painter.fillRect(rect, base);
    painter.setPen(line.color);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, line.text);
  }
}

void StatusLineView::mousePressEvent(QMouseEvent*) {
  ShowLast();
}

}  // namespace wdg
