/*
 * Sets up a record window over the staff table: the constructor names the table, its key and the
 * browse columns, then declares the fields and lays the bound edits on the panel. One list of
 * places drives both the declarations and the edits, so a field added to it gets both. The edits
 * are kept by field name and handed to the address entry, whose buttons stand beside them.
 * FormCreate comes last, once all of this is in place.
 */
#include "forms/TEMP_MAST.h"

#include <QLabel>

#include "forms/DisplayTexts.h"
#include "forms/PanelEdits.h"

namespace forms {

TEMP_MAST::TEMP_MAST(framework::RecordWindowServices services, ime::InputMethodSwitcher* switcher,
                     QWidget* parent)
    : TFBaseForm1(std::move(services), switcher, parent),
      Address(*this, AddressEntry::Window::Staff, [this](QDialog& d) { return ShowModal(d); }) {
  setObjectName(QStringLiteral("EMP_MAST"));
  setWindowTitle(QStringLiteral("工作人員資料"));
  cb4Master.SetTableName(QStringLiteral("EMP_MAST.dbf"));
  cb4Master.SetIndexName(QStringLiteral("EMP_MAST"));
  ProviderKeyFields = QStringLiteral("EMP_NO");
  DBGrid1->AddColumn(QStringLiteral("EMP_NO"), QStringLiteral("人員編號"), 64);
  DBGrid1->AddColumn(QStringLiteral("EMP_NA"), QStringLiteral("姓名"), 80);
  FieldSetting(QStringLiteral("SEX_C")).OnGetText = SexDisplay();

  // In the order of the tab key: the section edit comes last.
  const PanelEdits::Place places[] = {
      {"DBEdit1", "EMP_NO", "人員編號", {8, 19}, {66, 16, 40, 21}},
      {"DBEdit2", "EMP_NA", "姓名", {118, 19}, {150, 16, 80, 21}},
      {"DBEdit3", "SEX_C", "姓別", {240, 19}, {272, 16, 20, 21}},
      {"DBEdit4", "TEL_NO1", "電話1", {8, 51}, {66, 48, 84, 21}},
      {"DBEdit5", "TEL_NO2", "電話2", {160, 51}, {200, 48, 84, 21}},
      {"DBEdit6", "FAX_NO", "傳真", {8, 83}, {66, 80, 84, 21}},
      {"DBEdit7", "MOB_NO", "手機", {160, 83}, {200, 80, 84, 21}},
      {"DBEdit8", "CTY_AL", "縣市鄉鎮", {8, 115}, {66, 112, 50, 21}},
      {"DBEdit9", "ROAD", "路街名稱", {144, 115}, {202, 112, 130, 21}},
      {"DBEdit10", "LANE", "巷", {8, 147}, {66, 144, 36, 21}},
      {"DBEdit11", "ALLEY", "弄", {110, 147}, {126, 144, 36, 21}},
      {"DBEdit12", "NO_BGN", "號", {170, 147}, {186, 144, 36, 21}},
      {"DBEdit13", "NO_BGN1", "之", {230, 147}, {246, 144, 36, 21}},
      {"DBEdit14", "FL_ROOM", "樓室", {8, 179}, {66, 176, 130, 21}},
      {"DBEdit15", "NOT_C", "備註", {8, 211}, {66, 208, 210, 21}},
      {"DBEdit16", "SEC_NO", "郵遞區號", {8, 243}, {66, 240, 32, 21}},
  };
  // The comparison is true for EMP_NA alone, which makes it the one field declared as required.
  for (const PanelEdits::Place& p : places)
    DeclareField(QString::fromLatin1(p.field), QString::fromUtf8(p.label),
                 qstrcmp(p.field, "EMP_NA") == 0);
  // The number is the key the clerk types; the name is required.
  PanelEdits panel(*Panel2, dsMaster);
  edits_ = panel.Places(places, QStringLiteral("EMP_NO"), QStringLiteral("EMP_NA"));
  auto* sexHint = new QLabel(QStringLiteral("（1.男 2.女）"), Panel2);
  sexHint->move(296, 19);
  // Each button stands one pixel right of its edit: the town edit ends at 66 + 50 = 116, the road
  // edit at 202 + 130 = 332 and the section edit at 66 + 32 = 98. Moving or widening one of these
  // edits means moving its button too.
  Address.AddButtons(*Panel2,
                     {{QRect(117, 112, 20, 21), QRect(333, 112, 20, 21), QRect(99, 240, 20, 21)}},
                     edits_, [this](const std::function<void()>& handler) { Guarded(handler); });

  FormCreate();
}

// The name is put in upper case before the lookup, so a caller may write it in any case. A field
// without an edit gives null.
wdg::DBEdit* TEMP_MAST::EditOf(const QString& fieldName) const {
  return edits_.value(fieldName.toUpper());
}

}  // namespace forms
