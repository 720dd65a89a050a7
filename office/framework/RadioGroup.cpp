/*
 * Wraps a QButtonGroup whose button ids equal the items' positions, so the checked id serves as
 * the index.
 */
#include "framework/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace framework {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setSpacing(0);
  for (const QString& text : items) {
    auto* item = new QRadioButton(text, this);
    // The id is taken before the push: 0, then 1, then 2.
    group_->addButton(item, static_cast<int>(items_.size()));
    layout->addWidget(item);
    items_.push_back(item);
  }
  // idClicked follows user clicks only; SetItemIndex() emits no Changed.
  connect(group_, &QButtonGroup::idClicked, this, &RadioGroup::Changed);
}

int RadioGroup::ItemIndex() const {
  return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
  // An index out of range, -1 included, leaves the choice as it was.
  if (index >= 0 && index < Count()) Item(index)->setChecked(true);
}

}  // namespace framework
