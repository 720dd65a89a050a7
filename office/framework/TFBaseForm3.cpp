#include "framework/TFBaseForm3.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QLayout>
#include <algorithm>
#include <limits>
#include <vector>

namespace framework {

namespace {

// Room kept after the last control of a panel.
constexpr int kPanelMargin = 8;

// A plain panel whose controls sit where the window put them (no layout);
// a list's or a grid's viewport is part of that control, not a panel.
bool isPlacedPanel(const QWidget* w) {
  return w->metaObject() == &QWidget::staticMetaObject && w->layout() == nullptr &&
         qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) == nullptr;
}

}  // namespace

TFBaseForm3::TFBaseForm3(QWidget* parent) : QWidget(parent), fcdate_(std::make_unique<TCdate>()) {
  setWindowTitle(QStringLiteral("FBaseForm3"));
  SetDesignSize(638, 425);
  QFont f(QStringLiteral("細明體"));
  f.setPixelSize(13);
  setFont(f);
}

TFBaseForm3::~TFBaseForm3() = default;

void TFBaseForm3::SetDesignSize(int width, int height) {
  designSize_ = QSize(width, height);
  resize(designSize_);
}

void TFBaseForm3::LayOutNow(bool again) {
  std::vector<QWidget*> level{this};
  for (std::size_t i = 0; i < level.size(); ++i) {
    if (QLayout* l = level[i]->layout()) {
      if (again) l->invalidate();
      l->activate();
    }
    for (QWidget* child : level[i]->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!child->isWindow()) level.push_back(child);
  }
}

QSize TFBaseForm3::sizeHint() const {
  QSize hint = designSize_;
  if (QLayout* l = layout()) hint = hint.expandedTo(l->totalSizeHint());
  // A panel grows with the window: the window grows by the most any panel
  // lacks for its controls (a panel of fixed height cannot grow that way).
  const_cast<TFBaseForm3*>(this)->LayOutNow(false);
  int moreWidth = std::numeric_limits<int>::min();
  int moreHeight = std::numeric_limits<int>::min();
  for (const QWidget* panel : findChildren<QWidget*>()) {
    if (panel->isWindow() || !isPlacedPanel(panel) || !panel->isVisibleTo(this)) continue;
    QRect extent;
    for (const QWidget* c : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!c->isWindow() && c->isVisibleTo(panel)) extent |= c->geometry();
    if (extent.isEmpty()) continue;
    moreWidth = std::max(moreWidth, extent.right() + 1 + kPanelMargin - panel->width());
    if (panel->minimumHeight() != panel->maximumHeight())
      moreHeight = std::max(moreHeight, extent.bottom() + 1 + kPanelMargin - panel->height());
  }
  if (moreWidth != std::numeric_limits<int>::min())
    hint.setWidth(std::max(hint.width(), width() + moreWidth));
  if (moreHeight != std::numeric_limits<int>::min())
    hint.setHeight(std::max(hint.height(), height() + moreHeight));
  return hint;
}

}  // namespace framework
