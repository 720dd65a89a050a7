// The record window's keys, ahead of its controls' own: Esc leaves, and in
// the add, query and modify modes Enter moves on (twice in quick succession
// it saves) and the arrows move between the controls of one panel.
#include <QApplication>
#include <QKeyEvent>

#include "framework/TFBaseForm7.h"
#include "widgets/DataControl.h"

namespace framework {

namespace {

constexpr qint64 kDoubleEnterMs = 250;

}  // namespace

bool TFBaseForm7::inGrid(QWidget* w) const {
  for (; w != nullptr && w != this; w = w->parentWidget()) {
    auto* dc = dynamic_cast<wdg::DataControl*>(w);
    if (dc && dc->ControlKind() == wdg::DataControlKind::Grid) return true;
  }
  return false;
}

QWidget* TFBaseForm7::tabNeighbour(QWidget* from, bool next, bool sameParent) const {
  if (from == nullptr) return nullptr;
  QWidget* w = from;
  for (int guard = 0; guard < 10000; ++guard) {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    if (w == nullptr || w == from) return nullptr;
    const bool tabStop = isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(this) &&
                         (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
    if (!tabStop) continue;
    if (sameParent && w->parentWidget() != from->parentWidget()) return nullptr;
    return w;
  }
  return nullptr;
}

bool TFBaseForm7::moveFocusKey(const QKeyEvent& key, bool execute) {
  QWidget* focus = QApplication::focusWidget();
  const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
  if (enter) {
    if (!execute) return false;  // Enter is decided when it is pressed
    const qint64 now = services_.clock();
    const bool twice = LastEnterTime >= 0 && now - LastEnterTime < kDoubleEnterMs;
    LastEnterTime = now;
    if (twice) {
      A_WRT->trigger();
      return true;
    }
    if (inGrid(focus)) return false;
    if (QWidget* target = tabNeighbour(focus, true, false)) target->setFocus(Qt::TabFocusReason);
    return true;
  }
  if (key.key() != Qt::Key_Up && key.key() != Qt::Key_Down) return false;
  if (inGrid(focus)) return false;
  QWidget* target = tabNeighbour(focus, key.key() == Qt::Key_Down, true);
  if (target == nullptr) return false;
  if (execute)
    target->setFocus(key.key() == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

bool TFBaseForm7::HandleKey(const QKeyEvent& key, bool execute) {
  if (mode_ == None) return false;
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    if (execute) A_EXIT->trigger();
    return true;
  }
  if ((mode_ == Add || mode_ == Query || mode_ == Modify) && modifiers == Qt::NoModifier &&
      moveFocusKey(key, execute))
    return true;
  // A writable grid's row actions come before the window's of the same key.
  if (rowGrid(QApplication::focusWidget()))
    if (wdg::Action* a = ActionList2->ForKey(key)) {
      if (execute) a->trigger();
      return true;
    }
  if (wdg::Action* a = ActionList1->ForKey(key)) {
    if (execute) a->trigger();
    return true;
  }
  return false;
}

}  // namespace framework
