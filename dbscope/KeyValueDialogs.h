#pragma once
// The two key-value dialogs: values per key field for a search
// (TFMDBSCOPE1), and start and end values for a key range (TDBSCOPE8).
// Enter anywhere closes with OK, Esc with Cancel.
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include "ValueListEditor.h"

namespace dbscope {

class KeyValueDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;

 protected:
  // The OK and CANCEL buttons in a row.
  void addButtons(QBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void watchKeys();
};

class TFMDBSCOPE1 : public KeyValueDialog {
  Q_OBJECT
 public:
  explicit TFMDBSCOPE1(QWidget* parent = nullptr);
  ValueListEditor* ValueListEditor1;
  QPushButton *Button1, *Button2;
};

class TDBSCOPE8 : public KeyValueDialog {
  Q_OBJECT
 public:
  explicit TDBSCOPE8(QWidget* parent = nullptr);
  ValueListEditor *ValueListEditor1, *ValueListEditor2;
  QPushButton *Button1, *Button2;
};

}  // namespace dbscope
