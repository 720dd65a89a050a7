/*
 * Builds five small modal-style forms whose fields the caller reads after they are accepted. None
 * of them touches a table itself: TDBSCOPE4 calls its Create callback for the work, and the others
 * only collect or confirm a choice. Where input can be refused, the OK button leads to a handler
 * that reports through Message and returns without accept, so the user can correct the entry.
 */
#include "MaintenanceDialogs.h"

#include "DialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>

namespace dbscope {

namespace {

QString u(const char* s) {
  return QString::fromUtf8(s);
}

QLabel* warning(const char* text, QWidget* parent) {
  auto* l = new QLabel(u(text), parent);
  l->setWordWrap(true);
  l->setStyleSheet(QStringLiteral("color: red"));
  return l;
}

void buttons(QDialog* d, QVBoxLayout* layout, QPushButton*& ok, QPushButton*& cancel,
             const char* okText, const char* cancelText) {
  // The stretch takes up the spare height and keeps the buttons at the bottom.
  layout->addStretch();
  AddButtonRow(d, layout, ok, cancel, okText, cancelText);
}

QLineEdit* upperEdit(QWidget* parent) {
  auto* e = new QLineEdit(parent);
  // textEdited comes from the user's typing and not from setText, so the correction does not call
  // itself again: typing "ab" ends as "AB".
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    if (t != t.toUpper()) e->setText(t.toUpper());
  });
  return e;
}

}  // namespace

TFZAP::TFZAP(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u("ZAP確認"));
  setFixedSize(313, 214);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(warning("警告！", this));
  auto* text = new QLabel(
      u("按「確定」之後本程式將清除該資料表的全部內容且不得還原。是否確定進行本作業？"), this);
  text->setWordWrap(true);
  layout->addWidget(text);
  buttons(this, layout, OKBtn, CancelBtn, "確定", "取消");
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  // Enter chooses Cancel: emptying a table is never one key away.
  OKBtn->setAutoDefault(false);
  // Buttons in a dialog are auto-default and take Enter once they have the focus. With that turned
  // off for OK, Enter goes to Cancel even when OK has the focus.
  CancelBtn->setDefault(true);
  CancelBtn->setFocus();
}

TDBSCOPE4::TDBSCOPE4(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u("新建IDX檔"));
  resize(544, 245);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  Edit1 = upperEdit(this);
  Edit1->setText(QStringLiteral("TEST"));
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(Edit1);
  nameRow->addWidget(new QLabel(u("(不含檔尾)"), this));
  form->addRow(u("IDX檔名："), nameRow);
  Edit2 = upperEdit(this);
  form->addRow(u("DBASE表示式："), Edit2);
  Edit3 = upperEdit(this);
  form->addRow(u("FILTER："), Edit3);
  layout->addLayout(form);
  CheckBox1 = new QCheckBox(u("唯一(UNIQUE)"), this);
  CheckBox2 = new QCheckBox(u("倒序(descending)"), this);
  layout->addWidget(CheckBox1);
  layout->addWidget(CheckBox2);
  buttons(this, layout, Button1, Button2, "開始建立", "放棄脫離");
  connect(Button1, &QPushButton::clicked, this, &TDBSCOPE4::Button1Click);
}

void TDBSCOPE4::Button1Click() {
  try {
    // Create runs while the dialog is still open and can read its fields. If it raises a
    // std::exception the entries stay for another try; without a Create the dialog simply accepts.
    if (Create) Create(*this);
  } catch (const std::exception& e) {
    if (Message) Message(QString::fromUtf8(e.what()));
    return;
  }
  accept();
}

TDBSCOPE5::TDBSCOPE5(const QStringList& fieldNames, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Dialog"));
  setFixedSize(313, 214);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(u("欄位名稱："), this));
  ComboBox1 = new QComboBox(this);
  QStringList sorted = fieldNames;
  // The list order differs from the caller's field order, so the choice has to be read as text
  // through FieldName and not by index.
  sorted.sort(Qt::CaseInsensitive);
  ComboBox1->addItems(sorted);
  // Filling an empty combo box selects its first item. Clearing that makes the user choose, and
  // OKBtnClick refuses the index -1.
  ComboBox1->setCurrentIndex(-1);
  row->addWidget(ComboBox1, 1);
  layout->addLayout(row);
  layout->addWidget(warning("警告！按確定，本資料表的全部記錄，這個欄位的值將被清為空白。", this));
  buttons(this, layout, OKBtn, CancelBtn, "確定", "取消");
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &TDBSCOPE5::OKBtnClick);
}

void TDBSCOPE5::OKBtnClick() {
  if (ComboBox1->currentIndex() < 0) {
    if (Message) Message(u("請選取一欄位名稱！"));
    return;
  }
  accept();
}

TDBSCOPE7::TDBSCOPE7(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u("ZAP區間資料"));
  setFixedSize(313, 214);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  BEG_REC = new QLineEdit(this);
  END_REC = new QLineEdit(this);
  // The upper bound is the largest 32-bit int, so an accepted number fits BegRec and EndRec. The
  // validator does not stop an empty field from reaching OKBtnClick.
  for (QLineEdit* e : {BEG_REC, END_REC}) e->setValidator(new QIntValidator(0, 2147483647, e));
  form->addRow(u("RecordNo(起)"), BEG_REC);
  form->addRow(u("RecordNo(迄)"), END_REC);
  layout->addLayout(form);
  layout->addWidget(warning("警告：資料一經ZAP處理，將永久清除，不能還原，請小心處理。", this));
  buttons(this, layout, OKBtn, CancelBtn, "OK", "Cancel");
  OKBtn->setDefault(true);
  connect(OKBtn, &QPushButton::clicked, this, &TDBSCOPE7::OKBtnClick);
}

void TDBSCOPE7::OKBtnClick() {
  // An empty or unreadable field converts to 0 and is refused like a typed 0. The start is tested
  // first, so with both fields empty the message names only the start.
  const char* refused = BegRec() < 1 ? "RecordNo(起)" : EndRec() < 1 ? "RecordNo(迄)" : nullptr;
  if (refused != nullptr) {
    if (Message) Message(u(refused) + u("，不可小於1！"));
    return;
  }
  accept();
}

TDBSCOPE9::TDBSCOPE9(QWidget* parent) : QDialog(parent) {
  setWindowTitle(u("察引檔名輸入"));
  setFixedSize(313, 214);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(u("請輸入索引檔名稱（IDX，不含檔尾）"), this));
  Edit1 = new QLineEdit(this);
  layout->addWidget(Edit1);
  buttons(this, layout, OKBtn, CancelBtn, "確定", "取消");
  OKBtn->setDefault(true);
  // The text is taken as typed, in its own case and possibly empty, unlike the upper-cased name in
  // TDBSCOPE4.
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace dbscope
