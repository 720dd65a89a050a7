// The receipt window: its conditions and controls.
#include "forms/TREC_PRNT.h"

#include "data/DatabaseList.h"
#include "data/TCB4Database.h"
#include "forms/PanelEdits.h"
#include "forms/RitualPicker.h"
#include "grid/DataGrid.h"

namespace forms {

namespace {

const QColor kAqua(0, 255, 255);

QString text(const ds::DataSet& dataSet, const char* name) {
  return dataSet.FieldByName(QString::fromLatin1(name)).AsString();
}

// A database that is not registered gives an empty path instead of a null pointer to follow; the
// constructor hands the result to the receipt marker.
QString dataDirectory() {
  const data::TCB4Database* db = data::FindDatabase(QStringLiteral("CB4Database1"));
  return db ? db->TablePath() : QString();
}

}  // namespace

// Builds the window in a fixed order: tables and indexes, then the fields of the conditions and
// the result, then the controls bound to them. FormCreate comes after these, and what follows it
// works on table rows and fields. When FormCreate returns false, marker_ stays null and no range
// is proposed.
TREC_PRNT::TREC_PRNT(framework::ListWindowServices services, ReceiptWindowOptions options,
                     QWidget* parent)
    : TFBaseForm5(std::move(services), parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("REC_PRNT"));
  setWindowTitle(QStringLiteral("法會報名收據列印"));
  for (auto [table, file] :
       {std::pair{&cb4REG_MAST, "REG_MAST.dbf"}, std::pair{&cb4FLO_MAST, "FLO_MAST.dbf"},
        std::pair{&cb4SES_MAST, "SES_MAST.dbf"}, std::pair{&cb4EMP_MAST, "EMP_MAST.dbf"},
        std::pair{&cb4RE1_MAST, "RE1_MAST.dbf"}}) {
    table->SetDatabaseName(QStringLiteral("CB4Database1"));
    table->SetTableName(QString::fromLatin1(file));
    table->SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                      data::toInvalidDatesAsNull);
    AddTable(table);
  }
  cb4REG_MAST.SetIndexName(QStringLiteral("REG_MAST"));
  cb4FLO_MAST.SetIndexName(QStringLiteral("FLO_MAST"));
  cb4SES_MAST.SetIndexName(QStringLiteral("SES_MAST"));
  cb4EMP_MAST.SetIndexName(QStringLiteral("EMP_MAST"));
  cb4RE1_MAST.SetIndexName(QStringLiteral("RE1_MAST"));

  for (const char* name : {"REG_NO1", "REG_NO2", "REG_NO3"}) DeclareField(cdsTerm, name, 11);
  DeclareField(cdsTerm, "SES_NO", 4);
  for (auto [name, size] :
       {std::pair{"REG_NO", 11}, {"REG_DAY", 8}, {"REC_NO", 8}, {"FLO_NO", 6}, {"SES_NO", 4}})
    DeclareField(cdsResult, name, size);
  DeclareField(cdsResult, "REG_FEE", 0, ds::FieldType::Float);
  DeclareField(cdsResult, "EMP_NO", 3);
  const std::tuple<const char*, const char*, int> columns[] = {
      {"REG_NO", "報名單號", 100}, {"REG_DAY", "報名日期", 72}, {"REC_NO", "收據單號", 72},
      {"FLO_NO", "戶籍編號", 64},  {"SES_NO", "法會代號", 64},  {"REG_FEE", "捐助金額", 72},
      {"EMP_NO", "經手人", 56}};
  for (auto [name, title, width] : columns)
    DBGrid1->AddColumn(QString::fromLatin1(name), QString::fromUtf8(title), width);

  PanelEdits panel(*Panel1, dsTerm);
  auto row = [&](wdg::Label*& label, wdg::DBEdit*& edit, const char* name, const char* caption,
                 const char* field, int top) {
    // Index 6 is the digit that ends the edit's name: "DBEdit3" gives "Label3". A longer prefix or
    // a second digit would break the pairing.
    label = panel.Label(QStringLiteral("Label%1").arg(name[6]), QString::fromUtf8(caption),
                        {8, top + 4});
    edit = panel.Edit(QString::fromLatin1(name), QString::fromLatin1(field), {96, top, 100, 21});
    label->SetFocusControl(edit);
  };
  auto button = [&](const char* name, int top) {
    auto* b = new QPushButton(QStringLiteral("..."), Panel1);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(198, top, 21, 21);
    return b;
  };
  row(Label1, DBEdit1, "DBEdit1", "上次單號(訖)", "REG_NO1", 4);
  DBEdit1->SetColor(kAqua);
  row(Label2, DBEdit2, "DBEdit2", "報名單號(起)", "REG_NO2", 28);
  Button1 = button("Button1", 28);
  row(Label3, DBEdit3, "DBEdit3", "報名單號(訖)", "REG_NO3", 52);
  Button2 = button("Button2", 52);
  row(Label4, DBEdit4, "DBEdit4", "法會代號", "SES_NO", 76);
  // The ritual edit is narrower: it ends at 96 + 56 = 152, so its button moves to 154 and keeps
  // the 2 pixel gap the others have between 96 + 100 = 196 and 198. Label5 starts at 180, past the
  // button's end at 175.
  DBEdit4->resize(56, 21);
  Button3 = button("Button3", 76);
  Button3->move(154, 76);
  Label5 = panel.Label(QStringLiteral("Label5"), QStringLiteral("(空白則全部)"), {180, 80});
  RadioGroup1 = new framework::RadioGroup(
      QStringLiteral("格式"), {QStringLiteral("1.A5"), QStringLiteral("2.B4前後空白")}, Panel1);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setGeometry(270, 2, 130, 64);
  RadioGroup1->SetItemIndex(0);

  connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded([this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { Guarded([this] { Button3Click(); }); });

  // The ritual shows by its name but is typed by its code.
  TermFieldSetting(QStringLiteral("SES_NO")).OnGetText = [this](const ds::Field& f, bool display) {
    return display ? RitualName(cb4SES_MAST, f.AsString()) : f.AsString();
  };

  if (!FormCreate()) return;
  // The display flag is ignored here, so the picker over this table shows the household's name,
  // and the bare number when no name is found.
  cb4REG_MAST.FieldByName(QStringLiteral("FLO_NO")).OnGetText = [this](const ds::Field& f, bool) {
    const QString name = lookup(cb4FLO_MAST, "FLO_NO", f.AsString(), "FLO_NA");
    return name.isEmpty() ? f.AsString() : name;
  };
  // An unset oldSettings function gives the marker a null pointer; calling it would throw.
  std::unique_ptr<QSettings> old = options_.oldSettings ? options_.oldSettings() : nullptr;
  marker_ = std::make_unique<ReceiptMarker>(dataDirectory(), std::move(old));
  proposeRange();
  // The layout may still be chosen after a query.
  std::erase(TermControls, RadioGroup1);
}

TREC_PRNT::~TREC_PRNT() {
  cdsResult.Close();
  cdsTerm.Close();
}

// Fills the conditions from the marker and the table, so marker_ must exist. The numbers compare
// as text. With 101, 102 and 103 stored and 102 printed last, the search lands on 102, the loop
// steps over it and the range is 103 to 103. With 103 printed last the loop runs to the end and
// the range is again 103 to 103. An empty table gives two empty limits.
void TREC_PRNT::proposeRange() {
  const QString last = marker_->Read();
  cb4REG_MAST.Last();
  const QString end = cb4REG_MAST.IsEmpty() ? QString() : text(cb4REG_MAST, "REG_NO");
  // The first number after the last printed; none after it: the last one.
  cb4REG_MAST.FindNearest({last});
  while (!cb4REG_MAST.Eof() && !(last < text(cb4REG_MAST, "REG_NO"))) cb4REG_MAST.Next();
  const QString start = cb4REG_MAST.Eof() ? end : text(cb4REG_MAST, "REG_NO");
  // The record is left unposted here; the query and the preview settle it with CheckBrowseMode.
  cdsTerm.Append();
  cdsTerm.FieldByName(QStringLiteral("REG_NO1")).SetAsString(last);
  cdsTerm.FieldByName(QStringLiteral("REG_NO2")).SetAsString(start);
  cdsTerm.FieldByName(QStringLiteral("REG_NO3")).SetAsString(end);
}

// A missing row and a field of blanks both come back as an empty string, so the caller needs a
// single test to fall back to the number.
QString TREC_PRNT::lookup(data::TCB4Table& table, const char* key, const QString& value,
                          const char* field) {
  const QVariant found = table.Lookup(QString::fromLatin1(key), value, QString::fromLatin1(field));
  return found.isNull() ? QString() : found.toString().trimmed();
}

}  // namespace forms
