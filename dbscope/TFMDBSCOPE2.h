#pragma once
// Small dialogs of the tool: a record number (TFMDBSCOPE2) and a search
// text (TDBSCOPE3).
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace dbscope {

class TFMDBSCOPE2 : public QDialog {
  Q_OBJECT
 public:
  explicit TFMDBSCOPE2(QWidget* parent = nullptr);
  QLineEdit* edtRECNO;
  QPushButton *OKBtn, *CancelBtn;
  int RecNo() const { return recNo_; }
  void SetRecNo(int value);
  // How a refused number is told; the dialog stays open.
  std::function<void(const QString&)> Message;
  void OKBtnClick();

 private:
  int recNo_ = 0;
};

class TDBSCOPE3 : public QDialog {
  Q_OBJECT
 public:
  explicit TDBSCOPE3(QWidget* parent = nullptr);
  QLineEdit* Edit1;
  QPushButton *OKBtn, *CancelBtn;
  QString SearchText() const { return Edit1->text(); }
  void SetSearchText(const QString& text) { Edit1->setText(text); }
};

}  // namespace dbscope
