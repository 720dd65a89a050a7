/*
 * Classifies widgets by type and by direct children alone; no state is kept, so a walk may ask in
 * any order.
 */
#include "framework/ControlWalk.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "widgets/DataControl.h"

namespace framework {

bool isLeafControl(QWidget* w) {
  return dynamic_cast<wdg::DataControl*>(w) != nullptr || qobject_cast<QAbstractButton*>(w) ||
         qobject_cast<QAbstractScrollArea*>(w) || qobject_cast<QComboBox*>(w) ||
         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
         qobject_cast<QLabel*>(w);
}

bool hasChildWidgets(QWidget* w) {
  // Direct children are enough: a widget with deeper descendants has a direct child too.
  return !w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

}  // namespace framework
