/*
 * Asks the user for one of a list of printers and hands back its position in that list.
 * DialogPrinterChooser builds a new dialog for each call, runs it modally and reads the combo box
 * only after OK, so that -1 can stand for a cancel.
 */
#include "report/PrinterChoiceDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rpt {

PrinterChoiceDialog::PrinterChoiceDialog(const QStringList& names, int current, QWidget* parent)
    : QDialog(parent), list_(new QComboBox(this)) {
  setWindowTitle(QStringLiteral("列印"));
  list_->addItems(names);
  // An index outside the list, such as -1 when there is no default printer, falls back to the
  // first entry.
  list_->setCurrentIndex(current >= 0 && current < names.size() ? current : 0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("確定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  // With an empty list there is nothing to accept, which leaves cancelling as the way out.
  buttons->button(QDialogButtonBox::Ok)->setEnabled(!names.isEmpty());
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("印表機："), this));
  layout->addWidget(list_);
  layout->addWidget(buttons);
}

int PrinterChoiceDialog::ChosenIndex() const {
  return list_->currentIndex();
}

int DialogPrinterChooser::Choose(const QStringList& names, int current, QWidget* parent) {
  PrinterChoiceDialog dialog(names, current, parent);
  return dialog.exec() == QDialog::Accepted ? dialog.ChosenIndex() : -1;
}

}  // namespace rpt
