// The record window's modes: which actions show, how the tool bar packs,
// which controls may be typed in and how they are coloured.
#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>

#include "framework/TFBaseForm7.h"
#include "widgets/ControlColor.h"
#include "widgets/DataControl.h"

namespace framework {

namespace {

// Turns a mode into what the window shows and accepts. SetMode stores the mode, then sets the
// actions, tool bar, locks, key controls, colours and focus in that order, each step relying on
// the ones before. A text control's colour is also its state: locking turns window-coloured ones
// sky blue, and unlocking frees only sky-blue ones. Between mode changes ActionList1Update fits
// the lookup action to the focused control.
const QColor kSkyBlue{166, 202, 240};

// Delete is not among them, so the controls stay locked while a record is being deleted.
bool isEditing(int mode) {
  return mode == TFBaseForm7::Add || mode == TFBaseForm7::Query || mode == TFBaseForm7::Modify ||
         mode == TFBaseForm7::Copy || mode == TFBaseForm7::ChangeKey;
}

bool isTextControl(const wdg::DataControl* dc) {
  return dc && (dc->ControlKind() == wdg::DataControlKind::Edit ||
                dc->ControlKind() == wdg::DataControlKind::Memo);
}

// A grid over a client dataset's rows (a detail grid), not over a table.
bool isDetailGrid(const wdg::DataControl* dc) {
  if (dc == nullptr || dc->ControlKind() != wdg::DataControlKind::Grid) return false;
  const ds::DataSet* d = dc->DataSource() ? dc->DataSource()->DataSetOf() : nullptr;
  return dynamic_cast<const data::TCB4Table*>(d) == nullptr;
}

}  // namespace

void TFBaseForm7::SetMode(int newMode) {
  const int old = mode_;
  // Stored first because the helpers below read mode_ rather than take it as a parameter.
  mode_ = newMode;
  if (old == newMode) return;
  // Forgotten so that the next update judges the focused control again, even if the focus has not
  // moved.
  lastUpdateFocus_ = nullptr;
  // Taken before locking, since disabling the focused control moves the focus. Without it the
  // window could pull the focus away from another one.
  const bool hadFocus = isAncestorOf(QApplication::focusWidget());
  if (!LastStatusText.isEmpty()) ShowStatus(QString(), wdg::kStatusNavy);
  showActions();
  LayoutToolbar();
  if (isEditing(newMode))
    unlockControls();
  else
    lockControls();
  // After unlockControls, which enables the key controls that Modify has to disable again.
  setKeyStates();
  setColours();
  if (old != None) FocusFirstEdit();
  if (hadFocus) keepFocusInWindow();
  // Leaving Browse cancels cdsMaster's pending changes here, so the actions call Append or Edit
  // only after SetMode.
  ModeChanged(old);
  ActionList1->RequestUpdate();
}

void TFBaseForm7::keepFocusInWindow() {
  // A control the mode has just locked must not keep the keys (Esc among them).
  QWidget* focus = QApplication::focusWidget();
  // The fallback below also accepts controls that take focus by click alone, which FocusFirstEdit
  // passes over; locked edits are such controls.
  if (focus != nullptr && focus->isEnabled() && isAncestorOf(focus)) return;
  for (QWidget* w : EditControls)
    if (w->isEnabled() && w->isVisibleTo(this) && w->focusPolicy() != Qt::NoFocus) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
}

void TFBaseForm7::showActions() {
  // Delete keeps the browsing actions on show, as A_DELExecute goes back to Browse whether the
  // delete succeeds or fails.
  if (mode_ == None || mode_ == Delete) return;
  const bool browsing = mode_ == Browse;
  for (wdg::Action* a : ActionList1->Actions())
    a->SetShown(a->Tag == -1 || a->Tag == (browsing ? 0 : 1));
}

void TFBaseForm7::LayoutToolbar() {
  std::vector<QWidget*> shown;
  for (QWidget* w : MasterToolbar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // A tool button shows exactly while its action does.
    if (auto* b = qobject_cast<QToolButton*>(w); b && b->defaultAction())
      b->setVisible(b->defaultAction()->isVisible());
    // isHidden tells whether the control itself was hidden; isVisible would be false for all of
    // them until the window is on the screen.
    if (!w->isHidden()) shown.push_back(w);
  }
  std::stable_sort(shown.begin(), shown.end(),
                   [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
  // Packs without gaps from x = 4: widths of 24 and 30 put the controls at 4 and 28, and a third
  // at 58.
  int left = 4;
  for (QWidget* w : shown) {
    w->move(left, 2);
    left += w->width();
  }
}

void TFBaseForm7::lockControls() {
  for (QWidget* w : EditControls) {
    auto* dc = dynamic_cast<wdg::DataControl*>(w);
    if (isDetailGrid(dc)) {
      dc->SetReadOnly(true);
    } else if (isTextControl(dc)) {
      // Text controls are locked by read-only, not by disabling, so their text can still be
      // clicked and selected.
      w->setEnabled(true);
      if (dc->Color() == wdg::WindowColor()) {
        dc->SetColor(kSkyBlue);
        dc->SetReadOnly(true);
        w->setFocusPolicy(Qt::ClickFocus);
      }
    } else {
      // Every data control but a date-time picker is locked by disabling.
      const bool dateTime = w->objectName().startsWith(QLatin1String("DateTime"));
      w->setEnabled(dateTime && !qobject_cast<QAbstractButton*>(w));
    }
  }
}

void TFBaseForm7::unlockControls() {
  for (QWidget* w : EditControls) {
    auto* dc = dynamic_cast<wdg::DataControl*>(w);
    if (isDetailGrid(dc)) {
      dc->SetReadOnly(false);
      w->setFocusPolicy(Qt::StrongFocus);
      // Reopened while the mode is being entered, ahead of the action's own Append or Edit, so no
      // record being typed is disturbed.
      if (ds::DataSet* d = dc->DataSource()->DataSetOf()) {
        d->Close();
        d->Open();
      }
    } else if (isTextControl(dc)) {
      w->setEnabled(true);
      // Sky blue marks what lockControls locked. The colour goes back to the window's in
      // setColours, which acts because the control is no longer read-only.
      if (dc->Color() == kSkyBlue) {
        dc->SetReadOnly(false);
        w->setFocusPolicy(Qt::StrongFocus);
      }
    } else {
      w->setEnabled(true);
    }
  }
}

// A stored record's key may not be changed in Modify, while Query, Copy and ChangeKey need it
// typed. Add needs no step here, as unlockControls has enabled the keys.
void TFBaseForm7::setKeyStates() {
  if (mode_ != Modify && mode_ != Query && mode_ != Copy && mode_ != ChangeKey) return;
  const bool enabled = mode_ != Modify;
  for (wdg::DBEdit* e : KeyEdits) e->setEnabled(enabled);
  for (QWidget* b : KeyButtons) b->setEnabled(enabled);
}

void TFBaseForm7::setColours() {
  for (QWidget* w : EditControls) {
    auto* dc = dynamic_cast<wdg::DataControl*>(w);
    // Read-only controls keep their sky blue or aqua, which the next unlocking depends on.
    if (dc == nullptr || dc->ReadOnly()) continue;
    switch (dc->ControlKind()) {
      case wdg::DataControlKind::Edit:
      case wdg::DataControlKind::Memo:
        dc->SetColor(wdg::WindowColor());
        break;
      case wdg::DataControlKind::Grid:
      case wdg::DataControlKind::ComboBox:
      case wdg::DataControlKind::LookupComboBox:
        if (w->isEnabled()) dc->SetColor(wdg::WindowColor());
        break;
      case wdg::DataControlKind::CheckBox:
        if (w->isEnabled()) dc->SetColor(wdg::ButtonFaceColor());
        break;
      case wdg::DataControlKind::DateTime:
        break;
    }
  }
}

void TFBaseForm7::FocusFirstEdit() {
  // Only an edit or a memo: the user starts by typing, never in a grid or on a button.
  for (QWidget* w : EditControls)
    if (isTextControl(dynamic_cast<wdg::DataControl*>(w)) && w->isEnabled() &&
        w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
      w->setFocus(Qt::OtherFocusReason);
      return;
    }
}

void TFBaseForm7::ModeChanged(int previous) {
  // A bookmark lives for one mode: it is set only on leaving Browse, and stays empty if the view
  // has no records.
  MasterBookmark.clear();
  if (previous != Browse) return;
  if (!cb4View.IsEmpty()) {
    cb4Master.GotoCurrent(cb4View);
    MasterBookmark = cb4Master.GetBookmark();
  }
  cdsMaster.CancelUpdates();
}

void TFBaseForm7::ActionList1Update() {
  if (mode_ == None) return;
  QWidget* focus = QApplication::focusWidget();
  // Works only when the focus has moved to another control of this window, so repeated updates do
  // not repack the tool bar each time.
  if (focus == nullptr || focus == lastUpdateFocus_ || !isAncestorOf(focus)) return;
  lastUpdateFocus_ = focus;
  if (!isEditing(mode_)) return;
  A_LST->SetShown(LookupEditNames.contains(focus->objectName()));
  // No window of the system names controls for these two.
  A_ELSINQ->SetShown(false);
  A_ADM->SetShown(false);
  LayoutToolbar();
}

}  // namespace framework
