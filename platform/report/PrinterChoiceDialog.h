#pragma once

#include <QDialog>

#include "report/Printers.h"

class QComboBox;

namespace rpt {

// The printer dialog of the report pack: the installed printers in a list,
// the current one chosen.
class PrinterChoiceDialog : public QDialog {
  Q_OBJECT

 public:
  PrinterChoiceDialog(const QStringList& names, int current, QWidget* parent = nullptr);
  int ChosenIndex() const;
  QComboBox* PrinterList() const { return list_; }

 private:
  QComboBox* list_;
};

// Shows the dialog modally.
class DialogPrinterChooser : public PrinterChooser {
 public:
  int Choose(const QStringList& names, int current, QWidget* parent) override;
};

}  // namespace rpt
