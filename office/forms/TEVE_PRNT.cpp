// The envelope window: its conditions and controls.
#include "forms/TEVE_PRNT.h"

#include "forms/MemberCodes.h"
#include "forms/PanelEdits.h"
#include "forms/RitualPicker.h"
#include "grid/DataGrid.h"

namespace forms {

namespace {

const QColor kSkyBlue(166, 202, 240);

void declare(cds::ClientDataSet& dataSet, const char* name, int size,
             ds::FieldType type = ds::FieldType::String) {
  dataSet.GetFieldDefs().Add(QString::fromLatin1(name), type, size);
}

QPushButton* pushButton(QWidget* panel, const char* name, const QString& text,
                        const QRect& geometry) {
  auto* b = new QPushButton(text, panel);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(geometry);
  return b;
}

QCheckBox* checkBox(QWidget* panel, const char* name, const QString& text, const QRect& geometry) {
  auto* box = new QCheckBox(text, panel);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(geometry);
  box->setChecked(true);
  return box;
}

// A grid of the chosen codes: sky blue, read-only, one column.
grid::DataGrid* chosenGrid(QWidget* panel, const char* name, ds::DataSource& source,
                           const char* field, const char* title, int width, const QRect& geometry) {
  auto* g = new grid::DataGrid(panel);
  g->setObjectName(QString::fromLatin1(name));
  g->SetReadOnly(true);
  g->setGeometry(geometry);
  QPalette palette = g->palette();
  palette.setColor(QPalette::Base, kSkyBlue);
  g->setPalette(palette);
  g->AddColumn(QString::fromLatin1(field), QString::fromUtf8(title), width);
  g->SetDataSource(&source);
  return g;
}

// The household's name; its number when FLO_MAST has none.
QString householdName(data::TCB4Table& floMast, const QString& floNo) {
  if (floNo.isEmpty() || !floMast.Active()) return floNo;
  const QString name = floMast.Lookup(QStringLiteral("FLO_NO"), floNo, QStringLiteral("FLO_NA"))
                           .toString()
                           .trimmed();
  return name.isEmpty() ? floNo : name;
}

}  // namespace

TEVE_PRNT::TEVE_PRNT(framework::ListWindowServices services, QString organisation, QWidget* parent)
    : TFBaseForm5(std::move(services), parent), organisation_(std::move(organisation)) {
  setObjectName(QStringLiteral("EVE_PRNT"));
  setWindowTitle(QStringLiteral("郵寄信封列印"));
  for (auto [table, file, index] : {std::tuple{&cb4FLO_MAST, "FLO_MAST.dbf", "FLO_MAST"},
                                    std::tuple{&cb4SES_MAST, "SES_MAST.dbf", "SES_MAST"},
                                    std::tuple{&cb4MEB_MAST, "MEB_MAST.dbf", "MEB_MAST"},
                                    std::tuple{&cb4FSS_MAST, "FSS_MAST.dbf", "FSS_MAST"}}) {
    table->SetDatabaseName(QStringLiteral("CB4Database1"));
    table->SetTableName(QString::fromLatin1(file));
    table->SetIndexName(QString::fromLatin1(index));
    table->SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                      data::toInvalidDatesAsNull);
    AddTable(table);
  }

  declare(cdsTerm, "FLO_NO", 6);
  declare(cdsANI, "AN_C", 1);
  declare(cdsSES, "SES_NO", 4);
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
    declare(cdsResult, name, size, ds::FieldType::WideString);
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
  Button3 = pushButton(Panel1, "Button3", QStringLiteral("..."), {170, 8, 21, 21});
  Label2 = panel.Label(QStringLiteral("Label2"), QStringLiteral("(空白表示全部)"), {196, 12});
  CheckBox1 = checkBox(Panel1, "CheckBox1", QStringLiteral("不過濾生肖。"), {8, 36, 120, 20});
  CheckBox2 = checkBox(Panel1, "CheckBox2", QStringLiteral("不過濾法會。"), {150, 36, 120, 20});
  btnButton1 = pushButton(Panel1, "btnButton1", QStringLiteral("生肖選取"), {8, 58, 75, 25});
  btnButton2 = pushButton(Panel1, "btnButton2", QStringLiteral("法會選取"), {150, 58, 75, 25});
  dsANI.SetDataSet(&cdsANI);
  dsSES.SetDataSet(&cdsSES);
  DBGrid2 = chosenGrid(Panel1, "DBGrid2", dsANI, "AN_C", "生肖", 52, {8, 86, 120, 80});
  DBGrid3 = chosenGrid(Panel1, "DBGrid3", dsSES, "SES_NO", "法會", 121, {150, 86, 160, 80});
  RadioGroup1 = new framework::RadioGroup(QStringLiteral("信封紙長"),
                                          {QStringLiteral("5英吋半，中一刀，信封。(點陣印表機)"),
                                           QStringLiteral("1英吋高，標籤。(點陣印表機)"),
                                           QStringLiteral("33.8mm高，99.1mm寬，標籤。(A4)")},
                                          Panel1);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setGeometry(482, 2, 268, 96);
  RadioGroup1->SetItemIndex(0);
  // The count and the printer box go below the chosen codes.
  labResultCount->move(labResultCount->x(), 172);
  labRCNT->move(labRCNT->x(), 172);
  labCURPRINTER->move(330, 173);
  ComboBoxPRT->move(330 + labCURPRINTER->width(), 169);

  connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });
  connect(btnButton1, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnButton1Click(); }); });
  connect(btnButton2, &QPushButton::clicked, this,
          [this] { Guarded([this] { btnButton2Click(); }); });
  for (QCheckBox* box : {CheckBox1, CheckBox2})
    connect(box, &QCheckBox::toggled, this, [this] { ActionList1->RequestUpdate(); });

  TermFieldSetting(QStringLiteral("FLO_NO")).OnGetText = [this](const ds::Field& f, bool display) {
    const QString floNo = f.AsString().trimmed();
    return display ? householdName(cb4FLO_MAST, floNo) : floNo;
  };
  if (!FormCreate()) return;
  cdsANI.CreateDataSet();
  cdsSES.CreateDataSet();
  // The layout may still be chosen after a query.
  std::erase(TermControls, RadioGroup1);

  cdsANI.FieldByName(QStringLiteral("AN_C")).OnGetText = [](const ds::Field& f, bool display) {
    const QString code = f.AsString().trimmed();
    return display ? CodeWithName(code, ZodiacItems()) : code;
  };
  cdsSES.FieldByName(QStringLiteral("SES_NO")).OnGetText = [this](const ds::Field& f,
                                                                  bool display) {
    const QString code = f.AsString().trimmed();
    return display ? RitualName(cb4SES_MAST, code) : code;
  };
  cdsTerm.Append();
  ActionList1Update();
}

TEVE_PRNT::~TEVE_PRNT() {
  cdsSES.Close();
  cdsANI.Close();
  cdsResult.Close();
  cdsTerm.Close();
}

void TEVE_PRNT::ActionList1Update() {
  TFBaseForm5::ActionList1Update();
  const bool rows = btnPRT->isEnabled();
  btnButton1->setEnabled(!rows && !CheckBox1->isChecked());
  btnButton2->setEnabled(!rows && !CheckBox2->isChecked());
}

}  // namespace forms
