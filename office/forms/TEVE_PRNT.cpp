// The envelope window: its conditions and controls.
#include "forms/TEVE_PRNT.h"

#include "forms/PanelEdits.h"
#include "grid/DataGrid.h"

namespace forms {

TEVE_PRNT::TEVE_PRNT(framework::ListWindowServices services, QString organisation, QWidget* parent)
    : TFBaseForm5(std::move(services), parent),
      HouseholdFilters(static_cast<TFBaseForm5&>(*this)),
      organisation_(std::move(organisation)) {
  setObjectName(QStringLiteral("EVE_PRNT"));
  setWindowTitle(QStringLiteral("郵寄信封列印"));

  DeclareField(cdsTerm, "FLO_NO", 6);
  // The name goes over as Unicode: one the code page cannot hold stays whole.
  for (auto [name, size] : {std::pair{"FLO_NO", 8},
                            {"FLO_NA", 8},
                            {"SEC_NO", 3},
                            {"CTY_AL", 4},
                            {"ROAD", 20},
                            {"LANE", 4},
                            {"ALLEY", 4},
                            {"NO_BGN", 4},
                            {"NO_BGN1", 4},
                            {"FL_ROOM", 20},
                            {"SEX_C", 1},
                            {"E_ADDR", 40},
                            {"ADDR_C", 1}})
    DeclareField(cdsResult, name, size, ds::FieldType::WideString);
  // The grid shows eleven of the thirteen result fields. E_ADDR and ADDR_C have no column but must
  // stay in the result, because ResultRows reads them for the printed address.
  const std::tuple<const char*, const char*, int> columns[] = {
      {"FLO_NO", "戶籍編號", 64}, {"FLO_NA", "姓名", 80},
      {"SEC_NO", "郵遞區號", 60}, {"CTY_AL", "縣市鄉鎮簡稱", 90},
      {"ROAD", "路街名稱", 120},  {"LANE", "巷", 36},
      {"ALLEY", "弄", 36},        {"NO_BGN", "號 ", 36},
      {"NO_BGN1", "之", 36},      {"FL_ROOM", "樓室", 90},
      {"SEX_C", "姓別", 36}};
  for (auto [name, title, width] : columns)
    DBGrid1->AddColumn(QString::fromLatin1(name), QString::fromUtf8(title), width);

  // Taller than the other list windows: the chosen codes show below their buttons.
  Panel1->setFixedHeight(196);
  PanelEdits panel(*Panel1, dsTerm);
  Label1 = panel.Label(QStringLiteral("Label1"), QStringLiteral("戶籍編號"), {8, 12});
  DBEdit1 = panel.Edit(QStringLiteral("DBEdit1"), QStringLiteral("FLO_NO"), {72, 8, 96, 21});
  Label1->SetFocusControl(DBEdit1);
  Button3 = new QPushButton(QStringLiteral("..."), Panel1);
  Button3->setObjectName(QStringLiteral("Button3"));
  Button3->setGeometry(170, 8, 21, 21);
  Label2 = panel.Label(QStringLiteral("Label2"), QStringLiteral("(空白表示全部)"), {196, 12});
  BuildFilters(Panel1, 36, [this](const std::function<void()>& h) { Guarded(h); });
  // The order of these texts is the layout number: ItemIndex() goes to MakeEnvelopeReport as it
  // stands, 0 for the first text and 2 for the last. Reordering them here alone would print the
  // wrong layout.
  RadioGroup1 = new framework::RadioGroup(QStringLiteral("信封紙長"),
                                          {QStringLiteral("5英吋半，中一刀，信封。(點陣印表機)"),
                                           QStringLiteral("1英吋高，標籤。(點陣印表機)"),
                                           QStringLiteral("33.8mm高，99.1mm寬，標籤。(A4)")},
                                          Panel1);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setGeometry(482, 2, 268, 96);
  RadioGroup1->SetItemIndex(0);
  PlaceCountAt(172);

  connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });

  ShowHouseholdName(QStringLiteral("FLO_NO"));
  // When FormCreate returns false the constructor ends here, with no filters opened and no term
  // row to type in.
  if (!FormCreate()) return;
  OpenFilters();
  // The layout may still be chosen after a query.
  std::erase(TermControls, RadioGroup1);
  // The number edit is bound to this single row. btnOKClick posts it, and Button3Click puts it
  // back into editing when a household is picked later.
  cdsTerm.Append();
  ActionList1Update();
}

// This body runs before the members and base windows are destroyed, so whatever is still bound to
// the two datasets sees them close while they are whole.
TEVE_PRNT::~TEVE_PRNT() {
  cdsResult.Close();
  cdsTerm.Close();
}

// The base update comes first, so that the filter buttons are given the print button's present
// state and not the one from before.
void TEVE_PRNT::ActionList1Update() {
  TFBaseForm5::ActionList1Update();
  UpdateFilterButtons(btnPRT->isEnabled());
}

}  // namespace forms
