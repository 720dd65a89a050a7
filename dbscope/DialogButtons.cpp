/*
 * Builds both buttons with the dialog as parent, which therefore deletes them, and hands them back
 * through ok and cancel for the caller to use.
 */
#include "DialogButtons.h"

namespace dbscope {

void AddButtonRow(QDialog* dialog, QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
                  const char* okText, const char* cancelText) {
  auto* row = new QHBoxLayout;
  ok = new QPushButton(QString::fromUtf8(okText), dialog);
  cancel = new QPushButton(QString::fromUtf8(cancelText), dialog);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
}

}  // namespace dbscope
