/*
 * Builds two small dialogs of fixed size, one that closes with OK only when its text reads as a
 * whole number, and one that accepts any text, even none.
 */
#include "TFMDBSCOPE2.h"

#include "DialogButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dbscope {

namespace {

QString u(const char* s) {
  return QString::fromUtf8(s);
}

// The buttons of a fixed dialog: OK (default) and cancel.
void buttonRow(QDialog* d, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
               const char* okText, const char* cancelText) {
  // The stretch pushes the buttons to the bottom edge. AddButtonRow sets ok and cancel through the
  // references, so ok can be made the default only afterwards.
  layout->addStretch();
  AddButtonRow(d, layout, ok, cancel, okText, cancelText);
  ok->setDefault(true);
}

}  // namespace

TFMDBSCOPE2::TFMDBSCOPE2(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Dialog"));
  setFixedSize(313, 214);
  auto* layout = new QVBoxLayout(this);
  auto* line = new QHBoxLayout;
  line->addWidget(new QLabel(QStringLiteral("RECNO:"), this));
  edtRECNO = new QLineEdit(this);
  line->addWidget(edtRECNO);
  layout->addLayout(line);
  buttonRow(this, layout, OKBtn, CancelBtn, "OK", "Cancel");
  connect(OKBtn, &QPushButton::clicked, this, &TFMDBSCOPE2::OKBtnClick);
}

// Sets the value and the text together, so RecNo() returns this number until OK accepts another.
void TFMDBSCOPE2::SetRecNo(int value) {
  recNo_ = value;
  edtRECNO->setText(QString::number(value));
}

void TFMDBSCOPE2::OKBtnClick() {
  bool ok = false;
  // Blanks around the number are dropped, so " 12 " gives 12, while "12a" or an empty box is
  // refused and recNo_ keeps its value.
  const int value = edtRECNO->text().trimmed().toInt(&ok);
  if (!ok) {
    if (Message) Message(u("請輸入數值資料"));
    return;
  }
  recNo_ = value;
  accept();
}

TDBSCOPE3::TDBSCOPE3(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u("搜尋字串輸入"));
  setFixedSize(313, 160);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(u("請輸入欲查詢之表示式字串"), this));
  Edit1 = new QLineEdit(this);
  layout->addWidget(Edit1);
  buttonRow(this, layout, OKBtn, CancelBtn, "確定", "取消");
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace dbscope
