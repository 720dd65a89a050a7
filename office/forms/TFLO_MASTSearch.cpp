/*
 * Finds a household by typing the start of a name or telephone, with the grid, the edit and the OK
 * button all tied to the cursor of one table. Typing moves the cursor through the tag, and each
 * scroll refreshes the OK button; a click moves the cursor first and then copies the row's value
 * back into the edit. The two small classes at the end differ only in the Design they pass. The
 * chosen household is simply the row the cursor stands on when the dialog closes.
 */
#include "forms/TFLO_MASTSearch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>

#include "framework/TagPosition.h"
#include "widgets/DBEdit.h"

namespace forms {

// The Design is used up here; only the field name and the byte limit are kept for the handlers.
// Caption and label are read as UTF-8 since they hold Chinese, field and tag as Latin-1.
TFLO_MASTSearch::TFLO_MASTSearch(const Design& d, QWidget* owner)
    : QDialog(owner), field_(QString::fromLatin1(d.field)), bytes_(d.bytes) {
  setModal(true);
  setWindowTitle(QString::fromUtf8(d.caption));
  resize(480, 360);
  cb4FLO_MAST.SetDatabaseName(QStringLiteral("CB4Database1"));
  cb4FLO_MAST.SetTableName(QStringLiteral("FLO_MAST.dbf"));
  cb4FLO_MAST.SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                         data::toInvalidDatesAsNull);
  cb4FLO_MAST.Open();
  cb4FLO_MAST.SetIndexName(QString::fromLatin1(d.tag));
  // UpdateOk uses Button1, so the handler is set only after Open and SetIndexName, which may move
  // the cursor long before that button exists.
  cb4FLO_MAST.AfterScroll = [this](ds::DataSet&) { UpdateOk(); };
  dsFLO_MAST.SetDataSet(&cb4FLO_MAST);

  Label1 = new QLabel(QString::fromUtf8(d.label), this);
  DBEdit1 = new QLineEdit(this);
  DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  DBEdit1->setFixedWidth(120);
  Label1->setBuddy(DBEdit1);
  Label2 = new QLabel(QStringLiteral("請選取以下名單"), this);
  DBGrid1 = new grid::DataGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetTitles(true);
  DBGrid1->SetIndicator(true);
  DBGrid1->SetRowSelect(true);
  QFont titleFont(QStringLiteral("細明體"));
  titleFont.setPixelSize(13);
  DBGrid1->horizontalHeader()->setFont(titleFont);
  for (const grid::GridColumn& c : d.columns) DBGrid1->AddColumn(c);
  // Every column in sight, with the indicator and the scroll bar.
  DBGrid1->setMinimumSize(DBGrid1->ColumnWidthsSum() + 48, 240);
  DBGrid1->Model().SetPositioner(framework::TagPosition(cb4FLO_MAST));
  DBGrid1->SetDataSource(&dsFLO_MAST);
  Button1 = new QPushButton(QStringLiteral("確定"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("脫離"), this);
  Button2->setObjectName(QStringLiteral("Button2"));

  auto* layout = new QGridLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(DBEdit1);
  top->addStretch();
  top->addWidget(Button1);
  top->addWidget(Button2);
  layout->addLayout(top, 0, 0);
  layout->addWidget(Label2, 1, 0);
  layout->addWidget(DBGrid1, 2, 0);

  // textEdited reports typing but not setText. With textChanged, the copy made by a click would
  // start a search and could jump from the clicked row to the first of several households with the
  // same name.
  connect(DBEdit1, &QLineEdit::textEdited, this, &TFLO_MASTSearch::DBEdit1Change);
  connect(DBGrid1, &QAbstractItemView::clicked, this, [this] { DBGrid1CellClick(); });
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // Sets the first state of the button, without waiting for a scroll; an empty table starts with
  // OK disabled.
  UpdateOk();
}

TFLO_MASTSearch::~TFLO_MASTSearch() {
  // The table and data source are members and are destroyed before QDialog deletes its child
  // widgets, so the grid must let go of them here.
  DBGrid1->SetDataSource(nullptr);
  cb4FLO_MAST.Close();
}

void TFLO_MASTSearch::DBEdit1Change(const QString& text) {
  // The key holds code-page bytes: what cannot be part of it is not sought.
  const QString fitted = wdg::DBEdit::FitToBytes(text, bytes_, cb4FLO_MAST.CodePage);
  // setText does not emit textEdited, so the handler calls itself with the fitted text, and the
  // second pass finds nothing left to cut. With two-byte characters, the 8 bytes of the name
  // search hold four; a fifth is taken out of the edit again.
  if (fitted != text) {
    DBEdit1->setText(fitted);
    return DBEdit1Change(fitted);
  }
  cb4FLO_MAST.FindNearest({fitted});
  UpdateOk();
}

void TFLO_MASTSearch::DBGrid1CellClick() {
  if (cb4FLO_MAST.RecNo() < 1) return;
  // The click's row stays the chosen one: the copied text is not sought again.
  DBEdit1->setText(cb4FLO_MAST.FieldByName(field_).AsString().trimmed());
}

void TFLO_MASTSearch::UpdateOk() {
  // Eof counts as no household, even when the table has rows.
  Button1->setEnabled(cb4FLO_MAST.Active() && !cb4FLO_MAST.IsEmpty() && !cb4FLO_MAST.Eof() &&
                      cb4FLO_MAST.RecNo() >= 1);
}

// Reads the current row, so call it before anything else moves the table.
QString TFLO_MASTSearch::ChosenNumber() {
  return cb4FLO_MAST.FieldByName(QStringLiteral("FLO_NO")).AsString().trimmed();
}

// The field, the tag and the first column belong together: the field a click copies must be the
// one the tag is searched by. The 8 bytes are the limit for the typed name.
TFLO_MASTB::TFLO_MASTB(QWidget* owner)
    : TFLO_MASTSearch({"以【姓名】查詢",
                       "FLO_NA",
                       "姓名",
                       8,
                       "FLO_NAME",
                       {{QStringLiteral("FLO_NA"), QStringLiteral("姓名"), 80},
                        {QStringLiteral("CTY_AL"), QStringLiteral("縣市鄉鎮"), 64},
                        {QStringLiteral("ROAD"), QStringLiteral("路街名稱"), 150},
                        {QStringLiteral("FLO_NO"), QStringLiteral("信徒編號"), 64}}},
                      owner) {
  setObjectName(QStringLiteral("FLO_MASTB"));
}

// The same pattern for the first telephone, with 10 bytes, and the number as the leading column.
TFLO_MASTC::TFLO_MASTC(QWidget* owner)
    : TFLO_MASTSearch({"以【電話】查詢",
                       "TEL_NO1",
                       "電話1",
                       10,
                       "FLO_TEL1",
                       {{QStringLiteral("TEL_NO1"), QStringLiteral("電話1"), 90},
                        {QStringLiteral("FLO_NA"), QStringLiteral("姓名"), 80},
                        {QStringLiteral("CTY_AL"), QStringLiteral("縣市鄉鎮"), 64},
                        {QStringLiteral("ROAD"), QStringLiteral("路街名稱"), 150},
                        {QStringLiteral("FLO_NO"), QStringLiteral("信徒編號"), 64}}},
                      owner) {
  setObjectName(QStringLiteral("FLO_MASTC"));
}

}  // namespace forms
