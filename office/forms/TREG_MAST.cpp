// The registration window: its components, field texts, defaults, the
// registration number and the persons' birth data.
#include "forms/TREG_MAST.h"

#include "dataset/DatabaseError.h"
#include "forms/CounterNumbers.h"
#include "forms/FieldTexts.h"
#include "forms/LunarBirthData.h"
#include "forms/MemberCodes.h"
#include "forms/PanelEdits.h"

namespace forms {

namespace {

const QColor kRed(255, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kAqua(0, 255, 255);

// "##,###,##0;-#,###,##0": whole units with thousands marks.
QString groupedAmount(double value) {
  // Rounds to whole units, then takes the digits without the sign. With the sign among them, -100
  // would be four characters and become "-,100".
  const qint64 whole = qRound64(value);
  QString digits = QString::number(whole < 0 ? -whole : whole);
  // Works from the right so that earlier positions stay valid: 1234567 has 7 digits, a mark goes
  // in at 4 and then at 1, giving 1,234,567. Up to three digits the loop does not run.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u',');
  return whole < 0 ? QStringLiteral("-") + digits : digits;
}

}  // namespace

// Names the tables, declares the fields and builds the panel and grid before FormCreate runs. The
// browse grid has its own field settings in viewSettings_, apart from those of the edits, and they
// are applied whenever the view opens.
TREG_MAST::TREG_MAST(framework::RecordWindowServices services, ime::InputMethodSwitcher* switcher,
                     QWidget* parent)
    : TFBaseForm2(std::move(services), switcher, parent) {
  setObjectName(QStringLiteral("REG_MAST"));
  setWindowTitle(QStringLiteral("法會報名登錄"));
  resize(width(), 520);
  Panel3->setFixedHeight(126);
  cb4Master.SetTableName(QStringLiteral("REG_MAST.dbf"));
  cb4Master.SetIndexName(QStringLiteral("REG_MAST"));
  DBGrid1->AddColumn(QStringLiteral("REG_NO"), QStringLiteral("報名單號"), 88);
  DBGrid1->AddColumn(QStringLiteral("REG_DAY"), QStringLiteral("報名日期"), 70);
  // The browse grid shows the day in the ROC form as the edit does.
  viewSettings_.Declare(QStringLiteral("REG_DAY"), QStringLiteral("報名日期"), false);
  RocDateTexts(viewSettings_[QStringLiteral("REG_DAY")], FCdate());
  cb4View.AfterOpen = [this](ds::DataSet& d) { viewSettings_.ApplyTo(d); };

  cb4Detail.SetTableName(QStringLiteral("RE1_MAST.dbf"));
  cb4Detail.SetIndexName(QStringLiteral("RE1_MAST"));
  // REG_NO links the persons to the current registration; with SEQ_NO it also forms their key.
  cb4Detail.SetMasterFields(QStringLiteral("REG_NO"));
  DetailKeyFields = QStringLiteral("REG_NO;SEQ_NO");

  AddLookupTables(*this, {{&cb4SES_MAST, "SES_MAST.dbf", "SES_MAST"},
                          {&cb4MEB_MAST, "MEB_MAST.dbf", "MEB_MAST"},
                          {&cb4FLO_MAST, "FLO_MAST.dbf", "FLO_MAST"},
                          {&cb4REG_MAST, "REG_MAST.dbf", "REG_MAST"},
                          {&cb4EMP_MAST, "EMP_MAST.dbf", "EMP_MAST"}});

  declareFields();
  buildEditPanel();
  buildDetailGrid();
  // "列印" shows in browse mode.
  A_PRN->Tag = 0;
  A_PRN->setEnabled(false);
  FormCreate();
}

TREG_MAST::~TREG_MAST() = default;

// An empty function disables the print action again, and A_PRNExecute then does nothing.
void TREG_MAST::SetPrintSlip(SlipPrint print) {
  printSlip_ = std::move(print);
  A_PRN->setEnabled(static_cast<bool>(printSlip_));
}

// Attaches labels, texts and change handlers to the fields by name. Because the handlers sit on
// the fields and not on the controls, a name or code set by a picker reaches them just as a typed
// one does.
void TREG_MAST::declareFields() {
  const auto status = [this](const QString& text, const QColor& color) { ShowStatus(text, color); };
  struct Label {
    const char* field;
    const char* label;
  };
  const Label master[] = {{"REG_NO", "報名單號"}, {"REG_DAY", "報名日期"}, {"REC_NO", "收據單號"},
                          {"FLO_NO", "戶籍編號"}, {"SES_NO", "法會代號"},  {"REG_FEE", "捐助金額"},
                          {"EMP_NO", "經手人"}};
  for (const Label& l : master)
    DeclareField(QString::fromLatin1(l.field), QString::fromUtf8(l.label));
  RocDateTexts(FieldSetting(QStringLiteral("REG_DAY")), FCdate());
  NameTexts(FieldSetting(QStringLiteral("FLO_NO")), cb4FLO_MAST, QStringLiteral("FLO_NO"),
            QStringLiteral("FLO_NA"));
  NameTexts(FieldSetting(QStringLiteral("SES_NO")), cb4SES_MAST, QStringLiteral("SES_NO"),
            QStringLiteral("SES_NA"));
  NameTexts(FieldSetting(QStringLiteral("EMP_NO")), cb4EMP_MAST, QStringLiteral("EMP_NO"),
            QStringLiteral("EMP_NA"));
  FieldSetting(QStringLiteral("REG_FEE")).OnGetText = [](const ds::Field& f, bool display) {
    // The edit text carries no thousands marks; they belong to the display alone.
    return display ? groupedAmount(f.AsFloat()) : f.AsString().trimmed();
  };
  FieldSetting(QStringLiteral("EMP_NO")).OnChange = [this](ds::Field&) { cdsMasterEMP_NOChange(); };
  FieldSetting(QStringLiteral("SES_NO")).OnChange = [this](ds::Field&) { cdsMasterSES_NOChange(); };

  const Label persons[] = {{"REG_NO", "報名單號"},  {"SEQ_NO", "序"},     {"MEB_NA", "姓名"},
                           {"BIR_DAY", "國曆生日"}, {"LUN_YEAR", "歲次"}, {"LUN_MON", "農曆月"},
                           {"LUN_DAY", "農曆日"},   {"LUN_TIM", "生辰"},  {"AN_C", "生肖"}};
  for (const Label& l : persons)
    DeclareDetailField(QString::fromLatin1(l.field), QString::fromUtf8(l.label),
                       qstrcmp(l.field, "MEB_NA") == 0);
  DetailFieldSetting(QStringLiteral("MEB_NA")).OnChange = [this](ds::Field&) {
    cdsDetailMEB_NAChange();
  };
  DetailFieldSetting(QStringLiteral("BIR_DAY")).OnChange = [this](ds::Field&) {
    cdsDetailBIR_DAYChange();
  };
  BirthDataTexts(*this, status);
}

// Builds a panel button whose click goes through Guarded to the member function passed in. Panel3
// is the parent and owns the button. The font is set for "..." captions; a worded caption keeps
// the default.
QPushButton* TREG_MAST::dataButton(const char* name, const QString& caption, const QRect& at,
                                   void (TREG_MAST::*handler)()) {
  auto* b = new QPushButton(caption, Panel3);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(at);
  if (caption == QStringLiteral("...")) {
    QFont f(QStringLiteral("新細明體"));
    f.setPixelSize(12);
    b->setFont(f);
  }
  connect(b, &QPushButton::clicked, this,
          [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  return b;
}

void TREG_MAST::buildEditPanel() {
  PanelEdits panel(*Panel3, dsMaster);
  // Holds the addresses of the label and edit pointers, so the loop can store the controls it
  // creates in the window's members.
  struct Place {
    wdg::Label** label;
    wdg::DBEdit** edit;
    const char* field;
    const char* text;
    QPoint labelAt;
    QRect editAt;
    QColor color;
  };
  // In the order of the tab key.
  const Place places[] = {
      {&Label1, &DBEdit1, "REG_NO", "報名單號", {8, 11}, {70, 8, 160, 21}, kRed},
      {&Label2, &DBEdit2, "REG_DAY", "報名日期", {248, 11}, {310, 8, 80, 21}, kMaroon},
      {&Label3, &DBEdit3, "REC_NO", "收據單號", {8, 39}, {70, 36, 80, 21}, Qt::black},
      {&Label4, &DBEdit4, "FLO_NO", "戶籍編號", {248, 39}, {310, 36, 110, 21}, kMaroon},
      {&Label5, &DBEdit5, "SES_NO", "法會代號", {8, 67}, {70, 64, 136, 21}, Qt::black},
      {&Label6, &DBEdit6, "REG_FEE", "捐助金額", {248, 67}, {310, 64, 80, 21}, Qt::black},
      {&Label7, &DBEdit7, "EMP_NO", "經手人", {8, 95}, {70, 92, 110, 21}, Qt::black},
  };
  // Counts from 1 to build the object names, so the third row becomes Label3 and DBEdit3. The
  // order of the rows must match the numbers of the members named in them.
  int n = 0;
  for (const Place& p : places) {
    ++n;
    *p.label = panel.Label(QStringLiteral("Label%1").arg(n), QString::fromUtf8(p.text), p.labelAt,
                           p.color);
    *p.edit = panel.Edit(QStringLiteral("DBEdit%1").arg(n), QString::fromLatin1(p.field), p.editAt);
    (*p.label)->SetFocusControl(*p.edit);
  }
  // Each "..." button starts where its edit ends: 310 + 110 = 420 here, 70 + 136 = 206 and 70 +
  // 110 = 180 for the next two. Widening an edit means moving its button.
  edtButton1 = dataButton("edtButton1", QStringLiteral("..."), {420, 35, 24, 23},
                          &TREG_MAST::edtButton1Click);
  edtButton2 = dataButton("edtButton2", QStringLiteral("..."), {206, 63, 24, 23},
                          &TREG_MAST::edtButton2Click);
  edtButton4 = dataButton("edtButton4", QStringLiteral("..."), {180, 91, 24, 23},
                          &TREG_MAST::edtButton4Click);
  edtButton3 = dataButton("edtButton3", QStringLiteral("挑選親人"), {248, 90, 75, 25},
                          &TREG_MAST::edtButton3Click);
  // Typed as yyymmdd; the slashes stand in the edit.
  DBEdit2->setInputMask(QStringLiteral("000/00/00;_"));
  // Codes read as names when the clerk is not typing them.
  for (wdg::DBEdit* e : {DBEdit4, DBEdit5, DBEdit7}) e->SetDisplayUnfocused(true);
}

void TREG_MAST::buildDetailGrid() {
  struct Column {
    const char* field;
    const char* title;
    int width;
  };
  const Column columns[] = {{"SEQ_NO", "序", 28},        {"MEB_NA", "姓名", 72},
                            {"BIR_DAY", "國曆生日", 76}, {"LUN_YEAR", "歲次", 40},
                            {"LUN_MON", "農曆月", 48},   {"LUN_DAY", "農曆日", 48},
                            {"LUN_TIM", "生辰", 40},     {"AN_C", "生肖", 40}};
  for (const Column& c : columns)
    edtGRID2->AddColumn({QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width,
                         qstrcmp(c.field, "SEQ_NO") == 0});
  // The styles go by column position: 0 is SEQ_NO, 1 MEB_NA, 6 LUN_TIM and 7 AN_C. A column
  // inserted or moved above shifts them, and these numbers must follow.
  edtGRID2->SetColumnStyle(0, {kAqua, {}, false});
  edtGRID2->SetColumnStyle(1, {{}, {}, true});
  edtGRID2->SetColumnStyle(6, {{}, HourItems(), false});
  edtGRID2->SetColumnStyle(7, {{}, ZodiacItems(), false});
  connect(edtGRID2, &grid::DataGrid::Error, this, [this](const QString& m) { ShowError(m); });
  connect(edtGRID2, &grid::DataGrid::EditButtonClick, this,
          [this] { Guarded([this] { edtGRID2EditButtonClick(); }); });
}

QString TREG_MAST::detailName(const QString& name) {
  // The name column holds bytes: a cut falls between characters.
  const ds::Field& f = cdsDetail.FieldByName(QStringLiteral("MEB_NA"));
  // The limit is the field's size, counted in bytes of the data set's code page. If the size were
  // 10 and each character took two bytes, a name of six characters would keep five.
  return wdg::DBEdit::FitToBytes(name.trimmed(), f.Size(), cdsDetail.CodePage);
}

// Gives the new registration its number at the save, replacing the text from NumberedAtSave. In
// other modes the number stays. Without a counter service it throws before the record is touched.
void TREG_MAST::AssignNewKey() {
  if (Mode() != Add) return;
  if (!Services().nextSeqNo) ds::databaseError("No counter service for the registration number");
  const QString day = cdsMaster.FieldByName(QStringLiteral("REG_DAY")).AsString().trimmed();
  FCdate().SetDateStr(day);
  // An unreadable or invalid day yields an empty ROC day; the counter callback still passes the
  // day as stored.
  const QString rocDay =
      FCdate().Error() || !FCdate().GetValue().isValid() ? QString() : FCdate().GetRocStr();
  // The two callbacks draw from the day's counter "REG" and tell whether a number is already
  // stored. The second searches cb4REG_MAST, a table object of its own, so cb4Master keeps its
  // row.
  const QString number = NextRegistrationNumber(
      rocDay, [&] { return Services().nextSeqNo(QStringLiteral("REG"), day); },
      [this](const QString& n) { return cb4REG_MAST.Locate(QStringLiteral("REG_NO"), n, {}); });
  if (!ds::isEditMode(cdsMaster.State())) cdsMaster.Edit();
  cdsMaster.FieldByName(QStringLiteral("REG_NO")).SetAsString(number);
  cdsMaster.Post();
}

void TREG_MAST::A_PRNExecute() {
  if (printSlip_ && cdsMaster.Active() && !cdsMaster.IsEmpty()) printSlip_(*this);
}

void TREG_MAST::cdsMasterAfterInsert() {
  // A query's criteria record stays empty.
  if (Mode() != Add) return;
  // FCdate is shared with the other date handlers, so it is set and read back at once and nothing
  // relies on its value afterwards.
  FCdate().SetValue(Today());
  cdsMaster.FieldByName(QStringLiteral("REG_DAY")).SetAsString(FCdate().GetDateStr());
  cdsMaster.FieldByName(QStringLiteral("REG_NO")).SetAsString(NumberedAtSave());
  if (!LastEmpNo.isEmpty()) cdsMaster.FieldByName(QStringLiteral("EMP_NO")).SetAsString(LastEmpNo);
  if (!LastSesNo.isEmpty()) cdsMaster.FieldByName(QStringLiteral("SES_NO")).SetAsString(LastSesNo);
}

// Outside add mode, a change does not touch the remembered code. Clearing the field in add mode
// clears the memory too, so the next registration starts without a staff member.
void TREG_MAST::cdsMasterEMP_NOChange() {
  if (Mode() == Add)
    LastEmpNo = cdsMaster.FieldByName(QStringLiteral("EMP_NO")).AsString().trimmed();
}

void TREG_MAST::cdsMasterSES_NOChange() {
  if (Mode() == Add)
    LastSesNo = cdsMaster.FieldByName(QStringLiteral("SES_NO")).AsString().trimmed();
}

// The number is derived from the highest SEQ_NO present and not from the row count, so a gap left
// by a deletion, as in 1, 2, 4, does not lower it.
void TREG_MAST::cdsDetailAfterInsert() {
  TFBaseForm2::cdsDetailAfterInsert();
  cdsDetail.FieldByName(QStringLiteral("SEQ_NO"))
      .SetAsString(NextRowNumber(cdsDetail.Max(QStringLiteral("SEQ_NO"))));
}

// Copies the birth data of the household's member with this name into the row, for typed names and
// for names set by the pickers alike. Without a household, a name or a match, the row's birth data
// stays as it is.
void TREG_MAST::cdsDetailMEB_NAChange() {
  const QString household = cdsMaster.FieldByName(QStringLiteral("FLO_NO")).AsString().trimmed();
  const QString name = cdsDetail.FieldByName(QStringLiteral("MEB_NA")).AsString().trimmed();
  if (household.isEmpty() || name.isEmpty() ||
      !cb4MEB_MAST.Locate(QStringLiteral("FLO_NO;MEB_NA"), QVariantList{household, name}, {}))
    return;
  if (!ds::isEditMode(cdsDetail.State())) cdsDetail.Edit();
  // The member's lunar data stays as stored, the birth hour with it: the
  // birthday comes without its conversion.
  copyingBirthData_ = true;
  // Clears the flag when the function ends, also by an exception; left set, it would stop
  // cdsDetailBIR_DAYChange from converting birthdays typed later.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{copyingBirthData_};
  for (const char* name : {"BIR_DAY", "LUN_YEAR", "LUN_MON", "LUN_DAY", "AN_C", "LUN_TIM"}) {
    const QString field = QString::fromLatin1(name);
    cdsDetail.FieldByName(field).SetAsString(cb4MEB_MAST.FieldByName(field).AsString().trimmed());
  }
}

// Derives the lunar fields from a changed birthday. While cdsDetailMEB_NAChange copies a member,
// the stored values win and this returns at once.
void TREG_MAST::cdsDetailBIR_DAYChange() {
  if (copyingBirthData_) return;
  FCdate().SetDateStr(cdsDetail.FieldByName(QStringLiteral("BIR_DAY")).AsString().trimmed());
  // An unreadable birthday becomes a null date; the four fields are still overwritten, with what
  // LunarBirthDataOf gives for it.
  const QDate day = FCdate().Error() ? QDate() : FCdate().GetValue();
  // The birth hour is never derived, and a registration keeps no leap mark.
  const LunarBirthData lunar = LunarBirthDataOf(day, *Calendar);
  const std::pair<const char*, const QString*> fields[] = {{"LUN_YEAR", &lunar.year},
                                                           {"LUN_MON", &lunar.month},
                                                           {"LUN_DAY", &lunar.day},
                                                           {"AN_C", &lunar.zodiac}};
  for (const auto& [name, value] : fields)
    cdsDetail.FieldByName(QString::fromLatin1(name)).SetAsString(*value);
}

}  // namespace forms
