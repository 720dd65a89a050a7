/*
 * Lets the user move columns between a source and a destination list, and adds a button that
 * brings back an earlier choice. Fill() sets both lists; Recent supplies the earlier names when
 * the button is pressed.
 */
#include "TFCHO_FID.h"

#include <QGridLayout>

namespace dbscope {

TFCHO_FID::TFCHO_FID(QWidget* parent) : TDualList(parent) {
  setWindowTitle(QString::fromUtf8("請選取欄位"));
  resize(345, 255);
  SrcLabel->setText(QStringLiteral("Source List:"));
  DstLabel->setText(QStringLiteral("Destination List:"));
  BitBtn1->setText(QStringLiteral("OK"));
  BitBtn2->setText(QStringLiteral("Cancel"));
  Button1 = new QPushButton(QString::fromUtf8("最近選取"), this);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addWidget(Button1, 3, 0);
  connect(Button1, &QPushButton::clicked, this, &TFCHO_FID::Button1Click);
}

void TFCHO_FID::Fill(const QStringList& fields, const QStringList& chosen) {
  SrcList->clear();
  DstList->clear();
  for (const QString& f : fields)
    if (!chosen.contains(f, Qt::CaseInsensitive)) SrcList->addItem(f);
  // Chosen names keep their order, and go in even if the fields lack them.
  DstList->addItems(chosen);
  UpdateMoveButtons();
}

void TFCHO_FID::Button1Click() {
  const QStringList recent = Recent ? Recent() : QStringList();
  if (recent.isEmpty()) return;
  // takeItem gives up ownership and addItem takes it; going backwards keeps the remaining row
  // numbers valid.
  for (int i = DstList->count() - 1; i >= 0; --i) SrcList->addItem(DstList->takeItem(i));
  for (const QString& name : recent) {
    // Matching ignores case; names no longer present are skipped.
    const auto found = SrcList->findItems(name, Qt::MatchFixedString);
    if (found.isEmpty()) continue;
    DstList->addItem(SrcList->takeItem(SrcList->row(found.front())));
  }
  UpdateMoveButtons();
}

void TFCHO_FID::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  UpdateMoveButtons();
}

}  // namespace dbscope
