/*
 * Runs a modal dialog that moves items between two list widgets. Each move button takes items out
 * of one list, adds them to the other, then selects a neighbour in the list they left and
 * refreshes the buttons. The lists themselves are the sole record of what is chosen, so a caller
 * reads Chosen() from the right one. Each show event empties and refills the left list but leaves
 * the right one alone.
 */
#include "framework/TDualList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace framework {

TDualList::TDualList(QWidget* owner) : QDialog(owner) {
  setModal(true);
  resize(345, 255);
  SrcLabel = new QLabel(QStringLiteral("未選取："), this);
  DstLabel = new QLabel(QStringLiteral("已選取："), this);
  SrcList = new QListWidget(this);
  SrcList->setObjectName(QStringLiteral("SrcList"));
  SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Sorting puts items that come back from the right list into their sorted place, whatever order
  // they arrive in.
  SrcList->setSortingEnabled(true);
  DstList = new QListWidget(this);
  DstList->setObjectName(QStringLiteral("DstList"));
  DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFlat(true);
    b->setFixedWidth(32);
    return b;
  };
  IncludeBtn = button("IncludeBtn", ">");
  IncAllBtn = button("IncAllBtn", ">>");
  ExcludeBtn = button("ExcludeBtn", "<");
  ExAllBtn = button("ExAllBtn", "<<");
  ExcludeBtn->setEnabled(false);
  ExAllBtn->setEnabled(false);
  BitBtn1 = new QPushButton(QStringLiteral("確定"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(SrcLabel, 0, 0);
  grid->addWidget(DstLabel, 0, 2);
  grid->addWidget(SrcList, 1, 0);
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) moves->addWidget(b);
  moves->addStretch();
  grid->addLayout(moves, 1, 1);
  grid->addWidget(DstList, 1, 2);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(BitBtn1);
  bottom->addWidget(BitBtn2);
  grid->addLayout(bottom, 2, 0, 1, 3);

  connect(IncludeBtn, &QPushButton::clicked, this, &TDualList::IncludeBtnClick);
  connect(IncAllBtn, &QPushButton::clicked, this, &TDualList::IncAllBtnClick);
  connect(ExcludeBtn, &QPushButton::clicked, this, &TDualList::ExcludeBtnClick);
  connect(ExAllBtn, &QPushButton::clicked, this, &TDualList::ExcAllBtnClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// "A01.B.C" gives "A01"; text without a point is returned whole.
QString TDualList::NameOf(const QString& item) {
  const qsizetype dot = item.indexOf(u'.');
  return dot < 0 ? item : item.left(dot);
}

QStringList TDualList::Chosen() const {
  QStringList out;
  for (int i = 0; i < DstList->count(); ++i) out << DstList->item(i)->text();
  return out;
}

bool TDualList::IsChosen(const QString& name) const {
  for (int i = 0; i < DstList->count(); ++i)
    if (NameOf(DstList->item(i)->text()) == name) return true;
  return false;
}

void TDualList::MoveSelectedItems(QListWidget& list, QListWidget& target) {
  // Going backwards keeps the indexes still to be visited valid, since takeItem shifts the items
  // after the one taken. With B and D selected in A, B, C, D, D goes first and then B. takeItem
  // gives up ownership and addItem hands it to the target.
  for (int i = list.count() - 1; i >= 0; --i)
    if (list.item(i)->isSelected()) target.addItem(list.takeItem(i));
}

int TDualList::FirstSelectedIndex(const QListWidget& list) {
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->isSelected()) return i;
  return -1;
}

void TDualList::SelectItemAt(QListWidget& list, int index) {
  list.setFocus();
  if (list.count() > 0) {
    // Brings the old index into what is left: if the last two of five items were moved, index 3
    // becomes 2. The -1 of an empty selection becomes 0, so a click with nothing selected just
    // selects the first item.
    index = std::clamp(index, 0, list.count() - 1);
    list.clearSelection();
    list.item(index)->setSelected(true);
    // The Current flag neither selects nor clears, so the selection made above stands.
    list.setCurrentRow(index, QItemSelectionModel::Current);
  }
  // Must run for an empty list too, or the buttons that take from it would stay enabled.
  UpdateMoveButtons();
}

void TDualList::UpdateMoveButtons() {
  const bool srcEmpty = SrcList->count() == 0;
  const bool dstEmpty = DstList->count() == 0;
  IncludeBtn->setEnabled(!srcEmpty);
  IncAllBtn->setEnabled(!srcEmpty);
  ExcludeBtn->setEnabled(!dstEmpty);
  ExAllBtn->setEnabled(!dstEmpty);
}

void TDualList::IncludeBtnClick() {
  // The index has to be taken before the move, which removes the selected items from the list.
  const int i = FirstSelectedIndex(*SrcList);
  MoveSelectedItems(*SrcList, *DstList);
  SelectItemAt(*SrcList, i);
}

void TDualList::ExcludeBtnClick() {
  const int i = FirstSelectedIndex(*DstList);
  MoveSelectedItems(*DstList, *SrcList);
  SelectItemAt(*DstList, i);
}

// Taking the first item each time keeps the order in an unsorted target, unlike MoveSelectedItems.
void TDualList::moveAll(QListWidget& from, QListWidget& to) {
  while (from.count() > 0) to.addItem(from.takeItem(0));
}

void TDualList::IncAllBtnClick() {
  moveAll(*SrcList, *DstList);
  SelectItemAt(*SrcList, 0);
}

void TDualList::ExcAllBtnClick() {
  moveAll(*DstList, *SrcList);
  SelectItemAt(*DstList, 0);
}

void TDualList::FormActivate() {
  SrcList->clear();
  // An override has to skip items for which IsChosen is true, or they would stand in both lists
  // after a second show.
  FillSource();
  UpdateMoveButtons();
}

void TDualList::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

}  // namespace framework
