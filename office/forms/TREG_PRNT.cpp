// The petition list window: its conditions and controls.
#include "forms/TREG_PRNT.h"

#include <QEvent>
#include <QLineEdit>

#include "forms/PanelEdits.h"
#include "forms/RitualPicker.h"
#include "grid/DataGrid.h"

namespace forms {

namespace {

// A click takes the whole part clicked (year, month or day), so that the
// digits typed next replace it, as in the date pickers clerks know.
class DatePicker : public QDateEdit {
 public:
  // Mouse clicks land on the inner line edit, not on the date edit around it, so the filter has to
  // sit there to see them.
  DatePicker(QDate date, QWidget* parent) : QDateEdit(date, parent) {
    lineEdit()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sees the release before the line edit does. The selection is queued so that it
    // runs once the edit has dealt with the click; made here, it could be undone by the edit's own
    // cursor handling. The event is passed on, not swallowed.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease)
      QMetaObject::invokeMethod(
          this, [this] { setSelectedSection(currentSection()); }, Qt::QueuedConnection);
    return QDateEdit::eventFilter(watched, event);
  }
};

// The date goes in through the constructor, before the caller connects dateChanged, so building a
// picker runs no change handler.
QDateEdit* datePicker(QWidget* panel, const char* name, const QRect& geometry, QDate today) {
  auto* picker = new DatePicker(today, panel);
  picker->setObjectName(QString::fromLatin1(name));
  picker->setGeometry(geometry);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  return picker;
}

void declare(cds::ClientDataSet& dataSet, const char* name, int size,
             ds::FieldType type = ds::FieldType::WideString) {
  dataSet.GetFieldDefs().Add(QString::fromLatin1(name), type, size);
}

}  // namespace

// Tables, field definitions, handlers and controls are set up first, then FormCreate() runs. When
// it returns false the rest is skipped: no term row is begun and the radio group stays in
// TermControls.
TREG_PRNT::TREG_PRNT(framework::ListWindowServices services, QWidget* parent)
    : TFBaseForm5(std::move(services), parent) {
  setObjectName(QStringLiteral("REG_PRNT"));
  setWindowTitle(QStringLiteral("疏文名單列印"));
  for (auto [table, file] :
       {std::pair{&cb4REG_MAST, "REG_MAST.dbf"}, std::pair{&cb4RE1_MAST, "RE1_MAST.dbf"},
        std::pair{&cb4SES_MAST, "SES_MAST.dbf"}}) {
    table->SetDatabaseName(QStringLiteral("CB4Database1"));
    table->SetTableName(QString::fromLatin1(file));
    table->SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                      data::toInvalidDatesAsNull);
    AddTable(table);
  }
  // The other two tables get their indexes in btnOKClick(), just before the ranges that depend on
  // them.
  cb4SES_MAST.SetIndexName(QStringLiteral("SES_MAST"));

  // The conditions are kept as text. btnOKClick() reads them back by these names and hands them to
  // the range on REG_MAST as they stand.
  declare(cdsTerm, "DATE1", 8, ds::FieldType::String);
  declare(cdsTerm, "DATE2", 8, ds::FieldType::String);
  declare(cdsTerm, "SES_NO", 4, ds::FieldType::String);
  // Names go over as Unicode: one the code page cannot hold stays whole.
  // Codes and digits keep the table's bytes (no conversion per row).
  const ds::FieldType code = ds::FieldType::String, text = ds::FieldType::WideString;
  for (auto [name, size, type] : {std::tuple{"REG_NO", 11, code},
                                  {"SEQ_NO", 2, code},
                                  {"MEB_NA", 8, text},
                                  {"LUN_YEAR", 4, text},
                                  {"LUN_MON", 2, code},
                                  {"LUN_DAY", 2, code},
                                  {"AN_C", 1, code},
                                  {"LUN_TIM", 1, code},
                                  {"BIR_DAY", 8, code}})
    declare(cdsResult, name, size, type);
  // The ritual shows by its name but is typed by its code; the zodiac and
  // the birth hour show by their names.
  TermFieldSetting(QStringLiteral("SES_NO")).OnGetText = [this](const ds::Field& f, bool display) {
    // ResultList() takes the ritual through DisplayText(), so what is returned here for display
    // also reaches the report.
    return display ? RitualText(f.AsString()) : f.AsString();
  };
  // The next two handlers change only what is shown. ResultList() reads AsString(), so the report
  // still gets the stored codes.
  ResultFieldSetting(QStringLiteral("AN_C")).OnGetText = [](const ds::Field& f, bool) {
    return reports::ZodiacName(f.AsString());
  };
  ResultFieldSetting(QStringLiteral("LUN_TIM")).OnGetText = [](const ds::Field& f, bool) {
    return reports::HourName(f.AsString());
  };
  // BIR_DAY is in the result but has no column here: ResultList() reads it for the report.
  const std::pair<const char*, const char*> columns[] = {
      {"REG_NO", "報名單號"}, {"SEQ_NO", "序"},  {"MEB_NA", "姓名"}, {"LUN_YEAR", "歲次"},
      {"LUN_MON", "月"},      {"LUN_DAY", "日"}, {"AN_C", "生肖"},   {"LUN_TIM", "生辰"}};
  // The string_view makes these comparisons go by the letters; two plain char pointers would be
  // compared by address.
  for (auto [name, title] : columns)
    DBGrid1->AddColumn(QString::fromLatin1(name), QString::fromUtf8(title),
                       name == std::string_view("REG_NO")   ? 100
                       : name == std::string_view("MEB_NA") ? 90
                                                            : 40);

  PanelEdits panel(*Panel1, dsTerm);
  Label1 = panel.Label(QStringLiteral("Label1"), QStringLiteral("登錄日期(起)"), {8, 12});
  // The pickers are not bound to dsTerm as DBEdit3 is; storeDate() carries their dates into the
  // term row.
  DateTimePicker1 = datePicker(Panel1, "DateTimePicker1", {96, 8, 110, 21}, Today());
  Label2 = panel.Label(QStringLiteral("Label2"), QStringLiteral("登錄日期(訖)"), {8, 40});
  DateTimePicker2 = datePicker(Panel1, "DateTimePicker2", {96, 36, 110, 21}, Today());
  Label3 = panel.Label(QStringLiteral("Label3"), QStringLiteral("法會代號"), {8, 68});
  DBEdit3 = panel.Edit(QStringLiteral("DBEdit3"), QStringLiteral("SES_NO"), {96, 64, 56, 21});
  Label3->SetFocusControl(DBEdit3);
  Button1 = new QPushButton(QStringLiteral("..."), Panel1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(154, 64, 21, 21);
  RadioGroup1 =
      new framework::RadioGroup(QStringLiteral("紙張方向"),
                                {QStringLiteral("1.A4橫紙直字"), QStringLiteral("2.A4直紙直字"),
                                 QStringLiteral("3.A4直紙橫字"), QStringLiteral("4.B4橫紙直字")},
                                Panel1);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setGeometry(240, 2, 150, 96);
  // Indexes count from 0, so 3 chooses the fourth layout, "4.B4橫紙直字". A_PREVIEWExecute() passes
  // the index to MakePetitionReport(), so the order of the items matters.
  RadioGroup1->SetItemIndex(3);

  // The signal reports later changes only. The date each picker starts with is therefore written
  // to the term row separately, at the end of this constructor.
  connect(DateTimePicker1, &QDateEdit::dateChanged, this,
          [this] { Guarded([this] { DateTimePicker1Change(); }); });
  connect(DateTimePicker2, &QDateEdit::dateChanged, this,
          [this] { Guarded([this] { DateTimePicker2Change(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded([this] { Button1Click(); }); });

  if (!FormCreate()) return;
  FCdate().SetValue(Today());
  // The new row is not posted here. btnOKClick() calls CheckBrowseMode() before it reads the
  // conditions. Both dates start as today, so an untouched window asks for a single day.
  cdsTerm.Append();
  cdsTerm.FieldByName(QStringLiteral("DATE1")).SetAsString(FCdate().GetDateStr());
  cdsTerm.FieldByName(QStringLiteral("DATE2")).SetAsString(FCdate().GetDateStr());
  // The layout may still be chosen after a query.
  std::erase(TermControls, RadioGroup1);
}

// Both datasets belong to the base class and outlive this class's members. They are closed while
// cb4SES_MAST still exists, because the SES_NO handler reaches it through RitualText().
TREG_PRNT::~TREG_PRNT() {
  cdsResult.Close();
  cdsTerm.Close();
}

// Edit() is called only from Browse: after the constructor's Append(), or an earlier change, the
// row is already open for writing. FCdate() is used as the converter from a QDate to the stored
// text, and keeps the last date given to it.
void TREG_PRNT::storeDate(const QString& fieldName, QDateEdit* picker) {
  if (cdsTerm.State() == ds::DataSetState::Browse) cdsTerm.Edit();
  FCdate().SetValue(picker->date());
  cdsTerm.FieldByName(fieldName).SetAsString(FCdate().GetDateStr());
}

void TREG_PRNT::DateTimePicker1Change() {
  storeDate(QStringLiteral("DATE1"), DateTimePicker1);
}

void TREG_PRNT::DateTimePicker2Change() {
  storeDate(QStringLiteral("DATE2"), DateTimePicker2);
}

// Reads the same table that Button1Click() picks from, so the name shown and the code picked come
// from one source.
QString TREG_PRNT::RitualText(const QString& code) {
  return RitualName(cb4SES_MAST, code);
}

}  // namespace forms
