#pragma once
// The dialogs of the bulk edits and the table maintenance: the zap
// confirmation (TFZAP, Enter cancels), a new index file (TDBSCOPE4), the
// field to clear (TDBSCOPE5), the record-number range to zap (TDBSCOPE7)
// and an index file name (TDBSCOPE9). The dialogs that refuse OK say why
// through Message and stay open.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

namespace dbscope {

using DialogMessage = std::function<void(const QString&)>;

class TFZAP : public QDialog {
  Q_OBJECT
 public:
  explicit TFZAP(QWidget* parent = nullptr);
  QPushButton *OKBtn, *CancelBtn;
};

class TDBSCOPE4 : public QDialog {
  Q_OBJECT
 public:
  explicit TDBSCOPE4(QWidget* parent = nullptr);
  QLineEdit *Edit1, *Edit2, *Edit3;  // file name (no extension), expression, filter
  QCheckBox *CheckBox1, *CheckBox2;  // unique, descending
  QPushButton *Button1, *Button2;
  // The creation itself, given by the operation that opens the dialog; a
  // failure raises and keeps the dialog open.
  std::function<void(TDBSCOPE4&)> Create;
  DialogMessage Message;
  void Button1Click();
};

class TDBSCOPE5 : public QDialog {
  Q_OBJECT
 public:
  TDBSCOPE5(const QStringList& fieldNames, QWidget* parent = nullptr);
  QComboBox* ComboBox1;
  QPushButton *OKBtn, *CancelBtn;
  QString FieldName() const { return ComboBox1->currentText(); }
  DialogMessage Message;
  void OKBtnClick();
};

class TDBSCOPE7 : public QDialog {
  Q_OBJECT
 public:
  explicit TDBSCOPE7(QWidget* parent = nullptr);
  QLineEdit *BEG_REC, *END_REC;
  QPushButton *OKBtn, *CancelBtn;
  int BegRec() const { return BEG_REC->text().remove(QLatin1Char(',')).toInt(); }
  int EndRec() const { return END_REC->text().remove(QLatin1Char(',')).toInt(); }
  DialogMessage Message;
  void OKBtnClick();
};

class TDBSCOPE9 : public QDialog {
  Q_OBJECT
 public:
  explicit TDBSCOPE9(QWidget* parent = nullptr);
  QLineEdit* Edit1;
  QPushButton *OKBtn, *CancelBtn;
};

}  // namespace dbscope
