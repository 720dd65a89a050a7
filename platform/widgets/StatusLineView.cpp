#include "widgets/StatusLineView.h"

#include <QPainter>
#include <QStyledItemDelegate>

namespace wdg {

namespace {

constexpr int kLineHeight = 13;

class LineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->fillRect(option.rect, option.palette.base());
    painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());
  }
  // The list makes each line as wide as the view, and never scrolls
  // sideways: measuring the text would shape it at every layout (each
  // message) for a width nothing uses.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {0, kLineHeight};
  }
};

}  // namespace

StatusLineView::StatusLineView(QWidget* parent) : QListView(parent) {
  setObjectName(QStringLiteral("ListBox1"));
  setItemDelegate(new LineDelegate(this));
  setUniformItemSizes(true);
  // Two whole lines inside the frame: a result stays in sight above the
  // quiet empty line a mode change puts after it.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFixedHeight(2 * kLineHeight + 2 * frameWidth());
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  // Keys typed here would go nowhere: it never takes the focus from an edit.
  setFocusPolicy(Qt::NoFocus);
}

void StatusLineView::SetStatusLine(StatusLine* lines) {
  setModel(lines);
  connect(lines, &StatusLine::Shown, this, &StatusLineView::ShowLast);
}

void StatusLineView::SetClearAction(QAction* action) {
  addAction(action);
}

void StatusLineView::ShowLast() {
  scrollToBottom();
  clearSelection();
  setCurrentIndex({});
}

void StatusLineView::mousePressEvent(QMouseEvent* event) {
  QListView::mousePressEvent(event);
  ShowLast();
}

}  // namespace wdg
