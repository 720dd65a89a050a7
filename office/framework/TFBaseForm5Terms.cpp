// The list window's condition controls: collected once, locked while the
// result has rows.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QMap>
#include <algorithm>

#include "framework/ControlWalk.h"
#include "framework/RadioGroup.h"
#include "framework/TFBaseForm5.h"
#include "widgets/ControlColor.h"
#include "widgets/DBEdit.h"

namespace framework {

namespace {

const QColor kAqua{0, 255, 255};
const QColor kSkyBlue{166, 202, 240};

// The match is on the start of the name and respects case: "edtName" counts as a condition,
// "btnOK" does not.
bool isTermName(const QString& name) {
  for (const char* prefix : {"edt", "DB", "DateTime", "Check", "Radio", "Button"})
    if (name.startsWith(QLatin1String(prefix))) return true;
  return false;
}

}  // namespace

// Walks the widgets level by level. TermControls ends up grouped by container, and in Tab order
// within each.
void TFBaseForm5::collectTermControls() {
  TermControls.clear();
  QMap<QWidget*, int> tabOrder;
  int n = 0;
  // The focus chain is a ring, so the walk is over when it comes back to the window.
  for (QWidget* w = nextInFocusChain(); w && w != this && n < 100000; w = w->nextInFocusChain())
    if (!tabOrder.contains(w)) tabOrder[w] = n++;

  std::vector<QWidget*> containers{this};
  for (std::size_t i = 0; i < containers.size(); ++i) {
    std::vector<QWidget*> joined;
    for (QWidget* child :
         containers[i]->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (child->isWindow() || qobject_cast<QAbstractItemView*>(child)) continue;
      if (qobject_cast<QAbstractButton*>(child)) child->setFocusPolicy(Qt::ClickFocus);
      // A radio group is taken whole, whatever its name, and its buttons are not collected
      // separately.
      if (qobject_cast<RadioGroup*>(child)) {
        joined.push_back(child);
        continue;
      }
      if (!isLeafControl(child) && hasChildWidgets(child)) {
        containers.push_back(child);
        continue;
      }
      if (!isTermName(child->objectName())) continue;
      joined.push_back(child);
      auto* edit = qobject_cast<wdg::DBEdit*>(child);
      // Aqua marks an edit that is read-only for good; lockTerms recognises it by the same colour.
      if (edit && edit->Color() == kAqua) {
        edit->SetReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
      }
    }
    // A control missing from the focus chain gets n, larger than any recorded position, and so
    // sorts last; ties keep their child order.
    std::stable_sort(joined.begin(), joined.end(), [&](QWidget* a, QWidget* b) {
      return tabOrder.value(a, n) < tabOrder.value(b, n);
    });
    TermControls.insert(TermControls.end(), joined.begin(), joined.end());
  }
}

// An edit's colour doubles as its lock state. Locking turns window-coloured edits sky blue,
// unlocking turns sky blue ones back, and a repeated call finds the colour already changed and
// does nothing. Other controls are simply disabled or enabled.
void TFBaseForm5::lockTerms(bool locked) {
  for (QWidget* control : TermControls) {
    auto* edit = qobject_cast<wdg::DBEdit*>(control);
    if (edit == nullptr) {
      control->setEnabled(!locked);
      continue;
    }
    const QColor from = locked ? wdg::WindowColor() : kSkyBlue;
    if (edit->Color() != from) continue;  // aqua edits stay read-only for good
    edit->SetColor(locked ? kSkyBlue : wdg::WindowColor());
    edit->SetReadOnly(locked);
    // A locked edit leaves the Tab order but can still be clicked, for instance to copy its text.
    edit->setFocusPolicy(locked ? Qt::ClickFocus : Qt::StrongFocus);
  }
}

}  // namespace framework
