/*
 * Collects the terms of a field scan and hands them over as one FieldScan: SetScan() fills the
 * controls, Scan() reads them back. The field names are copied once, in the constructor, into
 * cdsTemp, whose current record is how the picker returns its choice. SelectedField and Exec may
 * be set after construction, as they are looked at when a button is pressed.
 */
#include "TDBSCOPE6.h"

#include "DialogButtons.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/TWINLIST.h"

namespace dbscope {

namespace {
QString u(const char* s) {
  return QString::fromUtf8(s);
}
}  // namespace

TDBSCOPE6::TDBSCOPE6(const QStringList& fieldNames, QWidget* parent) : QDialog(parent) {
  setWindowTitle(u("欄位檢索"));
  resize(358, 357);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  SEARCH_STR = new QLineEdit(this);
  SEARCH_STR->setMaxLength(30);
  form->addRow(u("搜尋文字"), SEARCH_STR);
  layout->addLayout(form);

  auto* box = new QGroupBox(u("條件"), this);
  auto* radios = new QVBoxLayout(box);
  RadioGroup1 = new QButtonGroup(this);
  const QStringList texts = ScanConditionTexts();
  for (int i = 0; i < texts.size(); ++i) {
    auto* r = new QRadioButton(texts[i], box);
    // The button's id is its position in the condition texts; SetScan() and Scan() cast it to and
    // from ScanCondition, so texts and enum values must keep the same order.
    RadioGroup1->addButton(r, i);
    radios->addWidget(r);
  }
  RadioGroup1->button(0)->setChecked(true);
  layout->addWidget(box);

  auto* form2 = new QFormLayout;
  RECS = new QLineEdit(QStringLiteral("1000"), this);
  RECS->setValidator(new QIntValidator(0, 99999999, RECS));
  auto* recsRow = new QHBoxLayout;
  recsRow->addWidget(RECS);
  recsRow->addWidget(new QLabel(u("（為零則不限筆數。）"), this));
  form2->addRow(u("範圍筆數"), recsRow);
  FIELD_NA = new QLineEdit(this);
  FIELD_NA->setMaxLength(10);
  // textEdited reports typing but not setText, so putting the upper-case text back does not call
  // this again.
  connect(FIELD_NA, &QLineEdit::textEdited, FIELD_NA, [this](const QString& t) {
    if (t != t.toUpper()) FIELD_NA->setText(t.toUpper());
  });
  Button3 = new QPushButton(QStringLiteral("..."), this);
  Button3->setFixedWidth(28);
  Button4 = new QPushButton(u("目前選取之欄位"), this);
  auto* fieldRow = new QHBoxLayout;
  fieldRow->addWidget(FIELD_NA);
  fieldRow->addWidget(Button3);
  fieldRow->addWidget(Button4);
  form2->addRow(u("欄位名稱"), fieldRow);
  layout->addLayout(form2);

  // Button1 and Button2 get their objects here; the lines that use Button1 must come after.
  AddButtonRow(this, layout, Button1, Button2, "確定", "脫離放棄");
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button3, &QPushButton::clicked, this, &TDBSCOPE6::Button3Click);
  connect(Button4, &QPushButton::clicked, this, [this] {
    if (SelectedField) FIELD_NA->setText(SelectedField());
  });

  // Fields must be defined before the dataset is created. The width of 10 matches the limit of the
  // FIELD_NA box.
  cdsTemp.GetFieldDefs().Add(QStringLiteral("FIELD_NA"), ds::FieldType::String, 10);
  cdsTemp.CreateDataSet();
  QStringList sorted = fieldNames;
  // Sorted before the rows are appended, since no index is set to order them.
  sorted.sort(Qt::CaseInsensitive);
  for (const QString& name : sorted) {
    cdsTemp.Append();
    cdsTemp.FieldByName(QStringLiteral("FIELD_NA")).SetAsString(name);
    cdsTemp.Post();
  }
  cdsTemp.First();
}

void TDBSCOPE6::SetScan(const FieldScan& scan) {
  SEARCH_STR->setText(scan.text);
  RECS->setText(QString::number(scan.maxRecords));
  FIELD_NA->setText(scan.field);
  // A condition without a button leaves the present choice alone.
  if (QAbstractButton* b = RadioGroup1->button(static_cast<int>(scan.condition)))
    b->setChecked(true);
}

FieldScan TDBSCOPE6::Scan() const {
  FieldScan scan;
  scan.text = SEARCH_STR->text();
  // An empty box converts to 0, which means no limit.
  scan.maxRecords = RECS->text().toInt();
  scan.field = FIELD_NA->text().trimmed();
  // checkedId is -1 when nothing is checked; that becomes the first condition.
  scan.condition = static_cast<ScanCondition>(std::max(0, RadioGroup1->checkedId()));
  return scan;
}

void TDBSCOPE6::Button3Click() {
  framework::TWINLIST picker(this);
  if (!FIELD_NA->text().isEmpty())
    cdsTemp.Locate(QStringLiteral("FIELD_NA"), FIELD_NA->text(), {false, true});
  picker.DataSource1.SetDataSet(&cdsTemp);
  picker.AddColumn(QStringLiteral("FIELD_NA"), u("欄位名稱"), 120);
  const int result = Exec ? Exec(picker) : picker.exec();
  // Eof covers a table without fields, where there is no row to take.
  if (result == QDialog::Accepted && !cdsTemp.Eof())
    FIELD_NA->setText(cdsTemp.FieldByName(QStringLiteral("FIELD_NA")).AsString().trimmed());
  // cdsTemp outlives the local picker, so the link is cut before the picker goes.
  picker.DataSource1.SetDataSet(nullptr);
}

}  // namespace dbscope
