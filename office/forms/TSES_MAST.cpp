/*
 * Sets up a two-field record window over SES_MAST.dbf. The constructor names the table and its
 * index, declares the fields, and builds the grid columns and edits before FormCreate() runs. It
 * overrides nothing, so the handling of records is left to the base class.
 */
#include "forms/TSES_MAST.h"

#include "forms/PanelEdits.h"

namespace forms {

TSES_MAST::TSES_MAST(framework::RecordWindowServices services, ime::InputMethodSwitcher* switcher,
                     QWidget* parent)
    : TFBaseForm1(std::move(services), switcher, parent) {
  setObjectName(QStringLiteral("SES_MAST"));
  setWindowTitle(QStringLiteral("法會設定作業"));
  cb4Master.SetTableName(QStringLiteral("SES_MAST.dbf"));
  cb4Master.SetIndexName(QStringLiteral("SES_MAST"));
  DeclareField(QStringLiteral("SES_NO"), QStringLiteral("法會代號"));
  DeclareField(QStringLiteral("SES_NA"), QStringLiteral("法會名稱"));
  DBGrid1->AddColumn(QStringLiteral("SES_NO"), QStringLiteral("法會代號"), 64);
  DBGrid1->AddColumn(QStringLiteral("SES_NA"), QStringLiteral("法會名稱"), 110);

  // The field names tie the edits to the record through dsMaster, so no code here copies values
  // between them.
  PanelEdits panel(*Panel2, dsMaster);
  // The code's label is red: it is the key, required and searched by.
  Label1 = panel.Label(QStringLiteral("Label1"), QStringLiteral("法會代號"), {16, 20}, Qt::red);
  DBEdit1 = panel.Edit(QStringLiteral("DBEdit1"), QStringLiteral("SES_NO"), {84, 16, 56, 21});
  Label1->SetFocusControl(DBEdit1);
  Label2 = panel.Label(QStringLiteral("Label2"), QStringLiteral("法會名稱"), {16, 52});
  DBEdit2 = panel.Edit(QStringLiteral("DBEdit2"), QStringLiteral("SES_NA"), {84, 48, 134, 21});
  Label2->SetFocusControl(DBEdit2);

  FormCreate();
}

}  // namespace forms
