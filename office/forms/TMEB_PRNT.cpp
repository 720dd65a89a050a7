// The registration-form window: its conditions and controls.
#include "forms/TMEB_PRNT.h"

#include "forms/PanelEdits.h"
#include "grid/DataGrid.h"

namespace forms {

// Builds the window in a fixed order: tables and fields, then controls, then FormCreate, then the
// starting conditions. HouseholdFilters receives the window as a reference to its TFBaseForm5
// part, which is already constructed because that base is listed first in the class; keep it
// first.
TMEB_PRNT::TMEB_PRNT(framework::ListWindowServices services, QString organisation, QWidget* parent)
    : TFBaseForm5(std::move(services), parent),
      HouseholdFilters(static_cast<TFBaseForm5&>(*this)),
      organisation_(std::move(organisation)) {
  setObjectName(QStringLiteral("MEB_PRNT"));
  setWindowTitle(QStringLiteral("報名單列印"));
  // The header and footer texts come from the parameters.
  cb4SYS_MAST.SetDatabaseName(QStringLiteral("CB4Database1"));
  cb4SYS_MAST.SetTableName(QStringLiteral("SYS_MAST.dbf"));
  cb4SYS_MAST.SetIndexName(QStringLiteral("SYS_MAST"));
  cb4SYS_MAST.SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                         data::toInvalidDatesAsNull);
  AddTable(&cb4SYS_MAST);

  // One entry has to spell out std::pair: it gives the list its element type, and the plain braces
  // take theirs from it.
  for (auto [name, size] : {std::pair{"FLO_NO1", 6},
                            {"FLO_NO2", 6},
                            {"PAGE_HDR", 40},
                            {"PAGE_FTR", 40},
                            {"ITEM1", 8},
                            {"ITEM2", 8}})
    DeclareField(cdsTerm, name, size);
  // Holds the index of RadioGroup2, 0 for one offering and 1 for two. It is written when the query
  // runs, not while the user chooses.
  DeclareField(cdsTerm, "ITEM_N", 0, ds::FieldType::Integer);
  // The name goes over as Unicode: one the code page cannot hold stays whole.
  const std::tuple<const char*, int, const char*, int> columns[] = {
      {"FLO_NO", 8, "戶籍編號", 64}, {"FLO_NA", 8, "姓名", 80},
      {"SEC_NO", 3, "郵遞區號", 60}, {"CTY_AL", 4, "縣市鄉鎮簡稱", 90},
      {"ROAD", 20, "路街名稱", 120}, {"LANE", 4, "巷", 36},
      {"ALLEY", 4, "弄", 36},        {"NO_BGN", 4, "號 ", 36},
      {"NO_BGN1", 4, "之", 36},      {"FL_ROOM", 20, "樓室", 90},
      {"SEX_C", 1, "姓別", 36},      {"TEL_NO1", 10, "TEL_NO1", 80},
      {"ADDR_C", 1, "地址格式", 40}, {"E_ADDR", 40, "國外地址", 120},
      {"TEL_NO2", 10, "TEL_NO2", 80}};
  // Each entry makes both the result field and its grid column. ResultHouseholds looks up most of
  // these fields by name, so a renamed field has to change there too.
  for (auto [name, size, title, width] : columns) {
    DeclareField(cdsResult, name, size, ds::FieldType::WideString);
    DBGrid1->AddColumn(QString::fromLatin1(name), QString::fromUtf8(title), width);
  }

  // Taller than the other list windows: the chosen codes show below their buttons.
  Panel1->setFixedHeight(316);
  PanelEdits panel(*Panel1, dsTerm);
  // Fills the label and edit members through the references. The label sits 4 pixels below the top
  // of its edit: an edit at 56 has its label at 60.
  auto row = [&](wdg::Label*& label, wdg::DBEdit*& edit, const char* labelName, const char* caption,
                 const char* name, const char* field, QRect geometry) {
    label = panel.Label(QString::fromLatin1(labelName), QString::fromUtf8(caption),
                        {8, geometry.top() + 4});
    edit = panel.Edit(QString::fromLatin1(name), QString::fromLatin1(field), geometry);
    label->SetFocusControl(edit);
  };
  auto button = [&](const char* name, int top) {
    auto* b = new QPushButton(QStringLiteral("..."), Panel1);
    b->setObjectName(QString::fromLatin1(name));
    // The edits beside these buttons start at 96 and are 74 wide, so they end at 170; 172 leaves a
    // gap of 2 pixels.
    b->setGeometry(172, top, 21, 21);
    return b;
  };
  row(Label1, DBEdit1, "Label1", "戶籍編號(起)", "DBEdit1", "FLO_NO1", {96, 8, 74, 21});
  Button3 = button("Button3", 8);
  row(Label2, DBEdit6, "Label2", "戶籍編號(訖)", "DBEdit6", "FLO_NO2", {96, 32, 74, 21});
  Button1 = button("Button1", 32);
  row(Label3, DBEdit2, "Label3", "表頭文字", "DBEdit2", "PAGE_HDR", {96, 56, 290, 21});
  row(Label4, DBEdit3, "Label4", "表尾文字", "DBEdit3", "PAGE_FTR", {96, 80, 290, 21});
  row(Label5, DBEdit4, "Label5", "選項一說明", "DBEdit4", "ITEM1", {96, 104, 74, 21});
  row(Label6, DBEdit5, "Label6", "選項二說明", "DBEdit5", "ITEM2", {96, 128, 74, 21});
  // The last row ends at 128 + 21 = 149, so the filters start just below it. Guarded is handed in
  // so that their handlers run under it like those of the two picker buttons.
  BuildFilters(Panel1, 156, [this](const std::function<void()>& h) { Guarded(h); });
  CheckBox3 = new QCheckBox(QStringLiteral("加印條碼"), Panel1);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  CheckBox3->setGeometry(486, 8, 100, 20);
  RadioGroup1 = new framework::RadioGroup(
      QStringLiteral("紙張種類"),
      {QStringLiteral("點陣，11英吋"), QStringLiteral("A4"), QStringLiteral("中一刀，聯單")},
      Panel1);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setGeometry(486, 32, 150, 90);
  // The index goes straight to MakeRegistrationForm, so the order of the entries is part of the
  // contract with the layouts. 2 preselects the third, "中一刀，聯單".
  RadioGroup1->SetItemIndex(2);
  RadioGroup2 = new framework::RadioGroup(
      QStringLiteral("選項數"), {QStringLiteral("1.一個選項"), QStringLiteral("2.二個選項")},
      Panel1);
  RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
  RadioGroup2->setGeometry(486, 126, 150, 66);
  RadioGroup2->SetItemIndex(0);
  // Leaves the lowest 24 of the panel's 316 pixels for the count; change both numbers together.
  PlaceCountAt(292);

  connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });

  // The first number shows as the household's name until it is entered.
  ShowHouseholdName(QStringLiteral("FLO_NO1"));
  // When this fails, the constructor stops with the filters unopened and no condition row, so
  // nothing below may be taken for granted elsewhere.
  if (!FormCreate()) return;
  OpenFilters();
  // The layout and the barcode may still be chosen after a query.
  std::erase(TermControls, RadioGroup1);
  // RadioGroup2 is not taken out, because its choice is stored by the query, while the preview
  // reads these two controls directly.
  std::erase(TermControls, CheckBox3);

  // The row stays in insert state from here until the query posts it.
  cdsTerm.Append();
  auto set = [this](const char* name, const QString& value) {
    cdsTerm.FieldByName(QString::fromLatin1(name)).SetAsString(value);
  };
  // Without the record "001" the header and footer stay blank and the user can type them.
  if (cb4SYS_MAST.FindKey({QStringLiteral("001")})) {
    set("PAGE_HDR", cb4SYS_MAST.FieldByName(QStringLiteral("PAGE_HDR")).AsString());
    set("PAGE_FTR", cb4SYS_MAST.FieldByName(QStringLiteral("PAGE_FTR")).AsString());
  }
  set("ITEM1", QStringLiteral("光明燈"));
  set("ITEM2", QStringLiteral("安太歲"));
  // The range starts out as the first and last household in the table's current order, so with
  // numbers 000001 to 000250 it covers all 250. An empty table leaves both ends blank.
  cb4FLO_MAST.First();
  if (!cb4FLO_MAST.Eof())
    set("FLO_NO1", cb4FLO_MAST.FieldByName(QStringLiteral("FLO_NO")).AsString());
  cb4FLO_MAST.Last();
  if (!cb4FLO_MAST.IsEmpty())
    set("FLO_NO2", cb4FLO_MAST.FieldByName(QStringLiteral("FLO_NO")).AsString());
  ActionList1Update();
}

TMEB_PRNT::~TMEB_PRNT() {
  cdsResult.Close();
  cdsTerm.Close();
}

void TMEB_PRNT::ActionList1Update() {
  TFBaseForm5::ActionList1Update();
  // Reads btnPRT after the base class has updated, so the filter buttons follow its new state and
  // not the previous one.
  UpdateFilterButtons(btnPRT->isEnabled());
}

}  // namespace forms
