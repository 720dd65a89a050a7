// The household window: its components, field handlers and the numbering
// of households and members.
#include "forms/TFLO_MAST.h"

#include <QApplication>
#include <QGuiApplication>
#include <QVBoxLayout>
#include <algorithm>

#include "dataset/DatabaseError.h"
#include "dataset/ScopeExit.h"
#include "forms/CounterNumbers.h"
#include "forms/DisplayTexts.h"
#include "forms/FieldTexts.h"
#include "forms/LunarBirthData.h"
#include "forms/MemberCodes.h"
#include "forms/PanelEdits.h"
#include "forms/RitualPicker.h"
#include "forms/TFLO_MASTA.h"
#include "forms/TFLO_MASTSearch.h"
#include "widgets/StatusLine.h"

namespace forms {

namespace {

// The address edits take these colours in ActionList1Update: sky blue out of editing, aqua for the
// address form not in use, the window's white where the clerk can type.
const QColor kSkyBlue(166, 202, 240);
const QColor kAqua(0, 255, 255);
const QColor kWindow(255, 255, 255);

// A mark that is "1" or blank (ADDR_C, LEAP_MON).
void oneOrBlank(framework::FieldSettings::Setting& s,
                const std::function<void(const QString&, const QColor&)>& status) {
  // The handler keeps its own copy of status, because it lives on in the settings long after
  // declareFields has returned. The message is shown before the throw, which then refuses the
  // value: "1" and blank pass, "2" does not.
  s.OnValidate = [status](ds::Field&, const ds::FieldValue& v) {
    const QString t = StoredText(v);
    if (t.isEmpty() || t == QStringLiteral("1")) return;
    status(QStringLiteral("請輸入空白或1"), wdg::kStatusRed);
    throw ds::AbortError();
  };
}

}  // namespace

// Tables and their links are named first, then the field settings, the edits, the pages and the
// toolbar are built, and FormCreate runs over the finished set. The steps that build controls rely
// on the base window's panels, which exist once its constructor is done.
TFLO_MAST::TFLO_MAST(framework::RecordWindowServices services, ime::InputMethodSwitcher* switcher,
                     QWidget* parent)
    : TFBaseForm2(std::move(services), switcher, parent),
      Address(*this, AddressEntry::Window::Household, [this](QDialog& d) { return ShowModal(d); }) {
  setObjectName(QStringLiteral("FLO_MAST"));
  setWindowTitle(QStringLiteral("信徒基本資料"));
  resize(width(), 560);
  // The lowest row of edits ends at 136 + 21 = 157, so this height leaves a small margin below it.
  Panel3->setFixedHeight(170);
  cb4Master.SetTableName(QStringLiteral("FLO_MAST.dbf"));
  cb4Master.SetIndexName(QStringLiteral("FLO_MAST"));
  DBGrid1->AddColumn(QStringLiteral("FLO_NO"), QStringLiteral("戶籍編號"), 64);
  DBGrid1->AddColumn(QStringLiteral("FLO_NA"), QStringLiteral("姓名"), 80);

  cb4Detail.SetTableName(QStringLiteral("MEB_MAST.dbf"));
  cb4Detail.SetIndexName(QStringLiteral("MEB_MAST"));
  cb4Detail.SetMasterFields(QStringLiteral("FLO_NO"));
  DetailKeyFields = QStringLiteral("FLO_NO;SEQ_NO");
  cb4Detail1.SetTableName(QStringLiteral("FSS_MAST.dbf"));
  cb4Detail1.SetIndexName(QStringLiteral("FSS_MAST"));
  cb4Detail1.SetMasterFields(QStringLiteral("FLO_NO"));
  cdsDetail1.Name = QStringLiteral("cdsDetail1");
  // The rituals are a second detail beside the members, keyed by household and ritual. The
  // destructor takes cdsDetail1 out of the nested list again.
  AddDetail(&cb4Detail1, &cdsDetail1, QStringLiteral("FLO_NO;SES_NO"));
  // The settings are looked up when the dataset opens, not now, so declareFields may still fill
  // them further down.
  cdsDetail1.AfterOpen = [this](ds::DataSet& d) { ritualSettings_.ApplyTo(d); };
  cdsDetail1.AfterInsert = [this](ds::DataSet&) { cdsDetail1AfterInsert(); };
  cdsDetail1.BeforePost = [this](ds::DataSet& d) { CheckRequiredFields(d); };
  dsDetail1.SetDataSet(&cdsDetail1);

  // cb4FLO_MAST and cb4MEB_MAST are cursors of their own on tables the window also edits.
  // Searching them for free numbers or walking them for the export does not move the records on
  // the screen.
  AddLookupTables(*this, {{&cb4FLO_MAST, "FLO_MAST.dbf", "FLO_MAST"},
                          {&cb4SES_MAST, "SES_MAST.dbf", "SES_MAST"},
                          {&cb4MEB_MAST, "MEB_MAST.dbf", "MEB_MAST"}});

  declareFields();
  buildEditPanel();
  buildPages();
  buildToolbarButtons();
  FormCreate();
  PageControl1->setCurrentWidget(TabSheet1);
}

TFLO_MAST::~TFLO_MAST() {
  // The edits go before the base window: no focus change may look for them.
  QObject::disconnect(addressHint_);
  // The grid is a child widget, destroyed by the base after this class's own members are gone, so
  // it is cut from its data while that still exists.
  edtGrid3->SetDataSource(nullptr);
  cdsDetail1.Close();
  // The record window closes its nested datasets again; this one goes first.
  NestedDataSets.erase(std::remove(NestedDataSets.begin(), NestedDataSets.end(), &cdsDetail1),
                       NestedDataSets.end());
  // The export's text goes from the clipboard with the window, but not
  // what the user has copied there since.
  if (exported_ && Clipboard() && Clipboard()->text() == exportText_) Clipboard()->clear();
}

// Both the export and the destructor go through here, and both test the result for null before
// using it.
QClipboard* TFLO_MAST::Clipboard() {
  return QGuiApplication::clipboard();
}

void TFLO_MAST::declareFields() {
  const auto status = [this](const QString& text, const QColor& color) { ShowStatus(text, color); };
  struct Label {
    const char* field;
    const char* label;
  };
  // Of these fields only FLO_NA is declared as required, by the comparison in the loop below.
  const Label household[] = {{"FLO_NO", "信徒編號"}, {"FLO_NA", "姓名"},
                             {"TEL_NO1", "電話1"},   {"TEL_NO2", "電話2"},
                             {"FAX_NO", "傳真"},     {"MOB_NO", "手機"},
                             {"SEC_NO", "郵遞區號"}, {"CTY_AL", "縣市鄉鎮簡稱"},
                             {"ROAD", "路街名稱"},   {"LANE", "巷"},
                             {"ALLEY", "弄"},        {"NO_BGN", "號 "},
                             {"NO_BGN1", "之"},      {"FL_ROOM", "樓室"},
                             {"NOT_C", "備註"},      {"SEX_C", "姓別"},
                             {"E_ADDR", "國外地址"}, {"ADDR_C", "地址格式"}};
  for (const Label& l : household)
    DeclareField(QString::fromLatin1(l.field), QString::fromUtf8(l.label),
                 qstrcmp(l.field, "FLO_NA") == 0);
  FieldSetting(QStringLiteral("FLO_NA")).OnChange = [this](ds::Field&) { cdsMasterFLO_NAChange(); };
  FieldSetting(QStringLiteral("SEX_C")).OnGetText = SexDisplay();
  auto& addr = FieldSetting(QStringLiteral("ADDR_C"));
  // The stored mark stays "1" or blank; only the display turns it into a word, 國外 for "1" and 國內
  // for blank.
  addr.OnGetText =
      DisplayOf({{QStringLiteral("1"), QStringLiteral("國外")}}, QStringLiteral("國內"));
  oneOrBlank(addr, status);

  const Label members[] = {{"SEQ_NO", "序"},      {"REL_C", "關係"},    {"MEB_NA", "姓名"},
                           {"BIR_DAY", "生日"},   {"LUN_YEAR", "歲次"}, {"LUN_MON", "農曆月"},
                           {"LUN_DAY", "農曆日"}, {"AN_C", "生肖"},     {"LUN_TIM", "生辰"},
                           {"LEAP_MON", "潤月"}};
  for (const Label& l : members)
    DeclareDetailField(QString::fromLatin1(l.field), QString::fromUtf8(l.label),
                       qstrcmp(l.field, "MEB_NA") == 0);
  // The relation and the birthday each fill other fields of the same member, so code that sets one
  // of them by program sets these off as well.
  DetailFieldSetting(QStringLiteral("REL_C")).OnChange = [this](ds::Field&) {
    cdsDetailREL_CChange();
  };
  DetailFieldSetting(QStringLiteral("BIR_DAY")).OnChange = [this](ds::Field&) {
    cdsDetailBIR_DAYChange();
  };
  BirthDataTexts(*this, status);
  auto& leap = DetailFieldSetting(QStringLiteral("LEAP_MON"));
  leap.OnGetText = DisplayOf({{QStringLiteral("1"), QStringLiteral("是")}}, QStringLiteral(""));
  oneOrBlank(leap, status);

  ritualSettings_.Declare(QStringLiteral("SES_NO"), QStringLiteral("法會代號"), true);
  // For display the code is turned into the ritual's name, otherwise the bare code comes back.
  // edtButton4Click relies on both, joining AsString and DisplayText into one list item.
  ritualSettings_[QStringLiteral("SES_NO")].OnGetText = [this](const ds::Field& f, bool display) {
    const QString code = f.AsString().trimmed();
    return display ? RitualName(cb4SES_MAST, code) : code;
  };
}

// The position in the list sets the tab order, not the number in the edit's name: DBEdit16, the
// sex, comes third. A new edit goes where the clerk should reach it.
void TFLO_MAST::buildEditPanel() {
  PanelEdits panel(*Panel3, dsMaster);
  // In the order of the tab key.
  const PanelEdits::Place places[] = {
      {"DBEdit1", "FLO_NO", "戶籍編號", {4, 9}, {62, 6, 56, 21}},
      {"DBEdit2", "FLO_NA", "代表人姓名", {126, 9}, {198, 6, 80, 21}},
      {"DBEdit16", "SEX_C", "姓別", {288, 9}, {320, 6, 20, 21}},
      {"DBEdit3", "TEL_NO1", "電話1", {4, 35}, {62, 32, 84, 21}},
      {"DBEdit4", "TEL_NO2", "電話2", {154, 35}, {198, 32, 84, 21}},
      {"DBEdit5", "FAX_NO", "傳真", {288, 35}, {320, 32, 84, 21}},
      {"DBEdit6", "MOB_NO", "手機", {410, 35}, {442, 32, 84, 21}},
      {"DBEdit18", "ADDR_C", "地址格式", {4, 61}, {62, 58, 36, 21}},
      // Wide enough for the section's town name shown out of editing.
      {"DBEdit7", "CTY_AL", "縣市鄉鎮", {4, 87}, {62, 84, 90, 21}},
      {"DBEdit8", "ROAD", "路街名稱", {180, 87}, {238, 84, 130, 21}},
      {"DBEdit9", "LANE", "巷", {396, 87}, {412, 84, 36, 21}},
      {"DBEdit10", "ALLEY", "弄", {456, 87}, {472, 84, 36, 21}},
      {"DBEdit11", "NO_BGN", "號 ", {4, 113}, {62, 110, 40, 21}},
      {"DBEdit12", "NO_BGN1", "之", {108, 113}, {126, 110, 40, 21}},
      {"DBEdit13", "FL_ROOM", "樓室", {172, 113}, {204, 110, 130, 21}},
      {"DBEdit15", "SEC_NO", "郵遞區號", {340, 113}, {398, 110, 40, 21}},
      {"DBEdit14", "NOT_C", "備註", {4, 139}, {62, 136, 210, 21}},
      {"DBEdit17", "E_ADDR", "國外地址", {280, 139}, {338, 136, 210, 21}},
  };
  // The household number is the key, the representative's name required.
  edits_ = panel.Places(places, QStringLiteral("FLO_NO"), QStringLiteral("FLO_NA"));
  // As with the edits, the places are fixed: the town edit ends at 62 + 90 = 152, the road edit at
  // 238 + 130 = 368 and the section edit at 398 + 40 = 438, each one pixel before its button.
  Address.AddButtons(*Panel3,
                     {{QRect(153, 84, 20, 21), QRect(369, 84, 20, 21), QRect(439, 110, 20, 21)}},
                     edits_, [this](const std::function<void()>& handler) { Guarded(handler); });
  auto* sexHint = new QLabel(QStringLiteral("（1.男 2.女）"), Panel3);
  sexHint->move(344, 9);
  auto* addrHint = new QLabel(QStringLiteral("（1.國外）"), Panel3);
  addrHint->move(102, 61);
  // The signal belongs to the whole application and comes for every focus change, hence the
  // comparison with the one edit. The connection is kept so that the destructor can cut it before
  // the edits go.
  addressHint_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == edits_.value(QStringLiteral("ADDR_C")))
      ShowStatus(QStringLiteral("1.國外"), QColor(0, 0, 255));
  });
}

void TFLO_MAST::buildPages() {
  // The member grid was made by the base window. It is taken out of its old place here and has no
  // parent until the first page's layout takes it in below.
  edtGRID2->setParent(nullptr);
  PageControl1 = new QTabWidget(GridPanel);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  GridPanel->layout()->addWidget(PageControl1);

  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  auto* members = new QVBoxLayout(TabSheet1);
  members->setContentsMargins(2, 2, 2, 2);
  edtColorButton3 =
      new framework::TColorButton(QStringLiteral("【農曆】查【國曆】生日(請先點選【親人資料】。)"));
  edtColorButton3->setObjectName(QStringLiteral("edtColorButton3"));
  members->addWidget(edtColorButton3, 0, Qt::AlignLeft);
  members->addWidget(edtGRID2);
  PageControl1->addTab(TabSheet1, QStringLiteral("親人資料"));
  struct Column {
    const char* field;
    const char* title;
    int width;
    bool readOnly;
  };
  // The number is the only read-only column, since the program gives it: cdsDetailAfterInsert a
  // provisional one and numberNewMembers the final one.
  const Column columns[] = {{"SEQ_NO", "序", 28, true},       {"REL_C", "關係", 44, false},
                            {"MEB_NA", "姓名", 72, false},    {"BIR_DAY", "生日", 74, false},
                            {"LUN_YEAR", "歲次", 40, false},  {"LEAP_MON", "潤月", 40, false},
                            {"LUN_MON", "農曆月", 52, false}, {"LUN_DAY", "農曆日", 52, false},
                            {"LUN_TIM", "生辰", 53, false},   {"AN_C", "生肖", 48, false}};
  for (const Column& c : columns)
    edtGRID2->AddColumn(
        {QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, c.readOnly});
  connect(edtGRID2, &grid::DataGrid::Error, this, [this](const QString& m) { ShowError(m); });
  connect(edtColorButton3, &QPushButton::clicked, this,
          [this] { Guarded([this] { edtColorButton3Click(); }); });

  TabSheet2 = new QWidget;
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  auto* rituals = new QVBoxLayout(TabSheet2);
  rituals->setContentsMargins(2, 2, 2, 2);
  edtButton4 = new QPushButton(QStringLiteral("挑選法會"));
  edtButton4->setObjectName(QStringLiteral("edtButton4"));
  rituals->addWidget(edtButton4, 0, Qt::AlignLeft);
  edtGrid3 = new grid::DataGrid;
  edtGrid3->setObjectName(QStringLiteral("edtGrid3"));
  edtGrid3->SetTitles(true);
  edtGrid3->SetIndicator(true);
  // The single column is bound to the code, but shows the ritual's name through the OnGetText set
  // in declareFields.
  edtGrid3->AddColumn(QStringLiteral("SES_NO"), QStringLiteral("法會代號"), 160);
  edtGrid3->SetDataSource(&dsDetail1);
  rituals->addWidget(edtGrid3);
  PageControl1->addTab(TabSheet2, QStringLiteral("相關法會"));
  connect(edtGrid3, &grid::DataGrid::Error, this, [this](const QString& m) { ShowError(m); });
  connect(edtButton4, &QPushButton::clicked, this,
          [this] { Guarded([this] { edtButton4Click(); }); });
}

void TFLO_MAST::buildToolbarButtons() {
  struct Item {
    wdg::Action** action;
    framework::TColorButton** button;
    const char* name;
    const char* caption;
    void (TFLO_MAST::*handler)();
  };
  // Each row holds the addresses of the window's own action and button pointers, which the loop
  // fills, with the method to run. A further button needs one more row here and its members in the
  // class.
  const Item items[] = {
      {&A_INQNA, &ColorButton1, "A_INQNA", "姓名", &TFLO_MAST::A_INQNAExecute},
      {&A_INQTEL1, &ColorButton2, "A_INQTEL1", "電話", &TFLO_MAST::A_INQTEL1Execute},
      {&A_TRA_OUT, &ColorButton3, "A_TRA_OUT", "匯出", &TFLO_MAST::A_TRA_OUTExecute},
  };
  // The buttons are 40 wide and stand side by side, at 700, 740 and 780.
  int left = 700;
  for (const Item& item : items) {
    wdg::Action* a =
        ActionList1->Add(QString::fromLatin1(item.name), QString::fromUtf8(item.caption), 0);
    *item.action = a;
    auto* b = new framework::TColorButton(QString::fromUtf8(item.caption), MasterToolbar);
    // The item is a reference into the array, so the subtraction gives its index and the names run
    // from ColorButton1 to ColorButton3. Looping over copies would break this.
    b->setObjectName(QStringLiteral("ColorButton%1").arg(&item - items + 1));
    b->SetBackColor(QColor(255, 0, 255));
    b->SetForeColor(Qt::white);
    b->SetHoverColor(Qt::red);
    QFont f(QStringLiteral("細明體"));
    f.setPointSize(9);
    b->setFont(f);
    b->setGeometry(left, 2, 40, 21);
    left += 40;
    // Without focus, a click on the button leaves the cursor in the edit or grid where the clerk
    // was.
    b->setFocusPolicy(Qt::NoFocus);
    *item.button = b;
    // The click goes to the action, and the action's visible and enabled state comes back to the
    // button. The state therefore needs setting on the action alone.
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, b, [b, a] {
      b->setVisible(a->isVisible());
      b->setEnabled(a->isEnabled());
    });
    // The method pointer is copied into the handler, because the items array is gone when this
    // function returns.
    connect(a, &QAction::triggered, this,
            [this, h = item.handler] { Guarded([this, h] { (this->*h)(); }); });
  }
}

wdg::DBEdit* TFLO_MAST::EditOf(const QString& fieldName) const {
  return edits_.value(fieldName.toUpper());
}

// E_ADDR must stay last: ActionList1Update takes the last edit as the foreign address and the
// others as the domestic one.
std::vector<wdg::DBEdit*> TFLO_MAST::AddressEdits() const {
  std::vector<wdg::DBEdit*> out;
  for (const char* f :
       {"CTY_AL", "ROAD", "LANE", "ALLEY", "NO_BGN", "NO_BGN1", "FL_ROOM", "SEC_NO", "E_ADDR"})
    out.push_back(EditOf(QString::fromLatin1(f)));
  return out;
}

QString TFLO_MAST::memberNameOf(const QString& name) {
  // The member's name column holds bytes: a cut falls between characters.
  const ds::Field& f = cdsDetail.FieldByName(QStringLiteral("MEB_NA"));
  // With two bytes to a character, for instance, a column of 5 bytes would keep two characters,
  // not two and a half.
  return wdg::DBEdit::FitToBytes(name.trimmed(), f.Size(), cdsDetail.CodePage);
}

// Puts the real number in place of the text that cdsMasterAfterInsert left in FLO_NO. Outside
// adding it does nothing, so a stored household keeps its number.
void TFLO_MAST::AssignNewKey() {
  if (Mode() != Add) return;
  if (!Services().nextSeqNo) ds::databaseError("No counter service for the household number");
  QString number;
  do {
    // Six digits with leading zeros, so 57 becomes 000057. The loop draws again while a stored
    // household has the number, so a counter that lags behind the table catches up by itself.
    number = QStringLiteral("%1").arg(Services().nextSeqNo(QStringLiteral("FLO"), QString()), 6, 10,
                                      QLatin1Char('0'));
  } while (cb4FLO_MAST.Locate(QStringLiteral("FLO_NO"), number, {}));
  // The row may have been posted already, and then has to be reopened before the number can be
  // set.
  if (!ds::isEditMode(cdsMaster.State())) cdsMaster.Edit();
  cdsMaster.FieldByName(QStringLiteral("FLO_NO")).SetAsString(number);
  cdsMaster.Post();
}

// Gives the members added to a stored household their final numbers. It works in Modify mode only
// and must run before the base window's write, as A_WRTExecute has it.
void TFLO_MAST::numberNewMembers() {
  if (Mode() != Modify || !cdsDetail.Active()) return;
  // A member still being typed is posted first, so that the walk below meets it like the others.
  if (ds::isEditMode(cdsDetail.State())) cdsDetail.Post();
  const QString household = cdsMaster.FieldByName(QStringLiteral("FLO_NO")).AsString().trimmed();
  const ds::Bookmark at = cdsDetail.GetBookmark();
  for (cdsDetail.First(); !cdsDetail.Eof(); cdsDetail.Next()) {
    // Members that were stored before keep their number, because only rows inserted since the load
    // are renumbered.
    if (cdsDetail.CurrentUpdateStatus() != cds::UpdateStatus::Inserted) continue;
    // The number shown was this client's max + 1: another program may have
    // given it since. The household's counter gives one nobody else has.
    const QString n =
        NextMemberNumber([&] { return Services().nextSeqNo(QStringLiteral("MEB"), household); },
                         [&](const QString& seq) {
                           // The stored table is asked, not cdsDetail, as a number given by
                           // another program can only be found there. The search uses household
                           // and number together, since each household counts its own members.
                           return cb4MEB_MAST.Locate(QStringLiteral("FLO_NO;SEQ_NO"),
                                                     QVariantList{household, seq}, {});
                         });
    cdsDetail.Edit();
    cdsDetail.FieldByName(QStringLiteral("SEQ_NO")).SetAsString(n);
    cdsDetail.Post();
  }
  // The walk ends behind the last row, so the clerk is brought back to the member that was current
  // before it.
  if (!at.empty() && cdsDetail.BookmarkValid(at)) cdsDetail.GotoBookmark(at);
}

void TFLO_MAST::A_WRTExecute() {
  // Tested before anything is touched, so that a missing counter stops the save before any member
  // is posted or renumbered.
  if (Mode() == Modify && !Services().nextSeqNo)
    ds::databaseError("No counter service for the member numbers");
  // The final numbers must be in the rows before the base window writes them.
  numberNewMembers();
  TFBaseForm2::A_WRTExecute();
  // A row begun but left empty is no member and no ritual.
  for (auto [d, field] : {std::pair{&cdsDetail, "MEB_NA"}, std::pair{&cdsDetail1, "SES_NO"}})
    if (d->Active() && d->State() == ds::DataSetState::Insert &&
        d->FieldByName(QString::fromLatin1(field)).AsString().trimmed().isEmpty())
      d->Cancel();
}

void TFLO_MAST::ActionList1Update() {
  TFBaseForm2::ActionList1Update();
  const std::vector<wdg::DBEdit*> address = AddressEdits();
  wdg::DBEdit* foreign = address.back();
  const bool browsing = Mode() == Browse || Mode() == None;
  // Any mark in ADDR_C means a foreign address, blank a domestic one. While browsing it counts as
  // false, since nothing can be typed then anyway.
  const bool abroad =
      !browsing && cdsMaster.Active() &&
      !cdsMaster.FieldByName(QStringLiteral("ADDR_C")).AsString().trimmed().isEmpty();
  for (wdg::DBEdit* e : address) {
    // The two tests must agree: with "1" in ADDR_C only E_ADDR can be typed in, with blank all the
    // others can and E_ADDR cannot.
    const bool writable = !browsing && (e == foreign) == abroad;
    e->SetColor(browsing ? kSkyBlue : writable ? kWindow : kAqua);
    e->SetReadOnly(!writable);
  }
  // The pickers fill the domestic address: not while a foreign one is kept.
  for (QPushButton* b : {Address.edtButton1, Address.edtButton2, Address.edtButton3})
    b->setEnabled(!browsing && !abroad);
}

void TFLO_MAST::cdsMasterAfterInsert() {
  // The counter is not drawn on yet, so a new household that is cancelled uses up no number.
  // AssignNewKey fills in the real one.
  if (Mode() == Add) cdsMaster.FieldByName(QStringLiteral("FLO_NO")).SetAsString(NumberedAtSave());
}

void TFLO_MAST::cdsMasterBeforePost() {
  TFBaseForm2::cdsMasterBeforePost();
  Address.CheckBeforePost(EditOf(QStringLiteral("SEC_NO")));
  // The name tag is built on FLO_NA5: the copy goes with the household's
  // own write, so the name search finds it as soon as it is stored.
  ds::Field* ansi = cdsMaster.FindField(QStringLiteral("FLO_NA5"));
  // A table without this column is accepted; there is then nothing to copy.
  if (ansi == nullptr) return;
  const QString name = cdsMaster.FieldByName(QStringLiteral("FLO_NA")).AsString().trimmed();
  const QString fitted = wdg::DBEdit::FitToBytes(name, ansi->Size(), cdsMaster.CodePage);
  // Written only when it differs, so that an unchanged name adds no change of its own to the
  // record.
  if (ansi->AsString().trimmed() != fitted) ansi->SetAsString(fitted);
}

void TFLO_MAST::cdsDetailAfterInsert() {
  TFBaseForm2::cdsDetailAfterInsert();
  // A provisional number, one above the highest shown, to keep the rows apart on the screen. For a
  // household being modified, numberNewMembers replaces it at the save.
  cdsDetail.FieldByName(QStringLiteral("SEQ_NO"))
      .SetAsString(NextRowNumber(cdsDetail.Max(QStringLiteral("SEQ_NO"))));
}

void TFLO_MAST::cdsDetail1AfterInsert() {
  // The grid's model has to take in the new row first, or the selection would be made on the rows
  // from before the insert.
  edtGrid3->Model().SyncNow();
  edtGrid3->SelectFirstWritableColumn();
}

void TFLO_MAST::cdsMasterFLO_NAChange() {
  // Only a household without members, and with none begun, gets its first one from the
  // representative's name. The row added below stays in Insert state, so a second change of the
  // name ends here and does not add another.
  if (!cdsDetail.Active() || !cdsDetail.IsEmpty() || cdsDetail.State() == ds::DataSetState::Insert)
    return;
  const QString name = cdsMaster.FieldByName(QStringLiteral("FLO_NA")).AsString();
  if (name.trimmed().isEmpty()) return;
  cdsDetail.Append();
  cdsDetail.FieldByName(QStringLiteral("MEB_NA")).SetAsString(memberNameOf(name));
  // Setting the relation runs cdsDetailREL_CChange, which writes the same name once more. The row
  // is left unposted for the clerk to complete.
  cdsDetail.FieldByName(QStringLiteral("REL_C")).SetAsString(QStringLiteral("本人"));
}

// The relation 本人 stands for the representative, so the member takes the household's name over
// whatever was typed. Any other relation leaves the name alone.
void TFLO_MAST::cdsDetailREL_CChange() {
  if (cdsDetail.FieldByName(QStringLiteral("REL_C")).AsString().trimmed() != QStringLiteral("本人"))
    return;
  if (!ds::isEditMode(cdsDetail.State())) cdsDetail.Edit();
  cdsDetail.FieldByName(QStringLiteral("MEB_NA"))
      .SetAsString(memberNameOf(cdsMaster.FieldByName(QStringLiteral("FLO_NA")).AsString()));
}

void TFLO_MAST::cdsDetailBIR_DAYChange() {
  FCdate().SetDateStr(cdsDetail.FieldByName(QStringLiteral("BIR_DAY")).AsString().trimmed());
  // A text that cannot be read as a date goes on as a null date instead of stopping the clerk.
  const QDate day = FCdate().Error() ? QDate() : FCdate().GetValue();
  const LunarBirthData lunar = LunarBirthDataOf(day, *Calendar);
  const std::pair<const char*, const QString*> fields[] = {{"LUN_YEAR", &lunar.year},
                                                           {"LUN_MON", &lunar.month},
                                                           {"LUN_DAY", &lunar.day},
                                                           {"AN_C", &lunar.zodiac},
                                                           {"LEAP_MON", &lunar.leap}};
  // All five fields are written each time, so that nothing of an earlier birthday stays behind.
  // LUN_TIM is not among them, as a date alone does not tell the hour.
  for (const auto& [name, value] : fields)
    cdsDetail.FieldByName(QString::fromLatin1(name)).SetAsString(*value);
}

void TFLO_MAST::edtButton4Click() {
  // Pending input on the household is posted before the picker opens, so the rituals are changed
  // under a settled master row.
  cdsMaster.CheckBrowseMode();
  TFLO_MASTA dialog(this);
  for (cdsDetail1.First(); !cdsDetail1.Eof(); cdsDetail1.Next()) {
    const ds::Field& code = cdsDetail1.FieldByName(QStringLiteral("SES_NO"));
    // An item is the code, a dot and the name: a code 01 gives "01." followed by the ritual's
    // name, which DisplayText gets through OnGetText.
    dialog.DstList->addItem(code.AsString().trimmed() + u'.' + code.DisplayText());
  }
  if (ShowModal(dialog) != QDialog::Accepted) return;
  QStringList chosen;
  // The list now holds bare codes, as it is compared with SES_NO below.
  for (const QString& item : dialog.Chosen()) chosen << TFLO_MASTA::NameOf(item);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  edtGrid3->setEnabled(false);
  ds::ScopeExit restore([this] {
    edtGrid3->setEnabled(true);
    QApplication::restoreOverrideCursor();
  });
  // The stored rituals are brought in line with the choice in two passes. With 01 and 02 on file
  // and 02 and 05 chosen, the first pass deletes 01 and the second adds 05, while the row of 02 is
  // not touched.
  cdsDetail1.CheckBrowseMode();
  cdsDetail1.First();
  // Delete moves on to the following row by itself, so Next is called only for a row that stays.
  // Calling it after both would skip rows.
  while (!cdsDetail1.Eof()) {
    if (chosen.contains(cdsDetail1.FieldByName(QStringLiteral("SES_NO")).AsString().trimmed()))
      cdsDetail1.Next();
    else
      cdsDetail1.Delete();
  }
  for (const QString& code : chosen) {
    // A ritual kept by the first pass is passed over here, so none is entered twice.
    if (cdsDetail1.Locate(QStringLiteral("SES_NO"), code, {})) continue;
    cdsDetail1.Append();
    cdsDetail1.FieldByName(QStringLiteral("SES_NO")).SetAsString(code);
    cdsDetail1.Post();
  }
}

void TFLO_MAST::edtColorButton3Click() {
  // A row that is being inserted counts as a member even though the dataset is still empty;
  // without any row there is no one to set the birthday for.
  if (!cdsDetail.Active() || (cdsDetail.IsEmpty() && cdsDetail.State() != ds::DataSetState::Insert))
    ds::databaseError("請先輸入親人資料！");
  // Text still in the grid's cell editor goes into the dataset first, or a name just typed would
  // be taken as missing.
  edtGRID2->CommitEdit();
  const QString name = cdsDetail.FieldByName(QStringLiteral("MEB_NA")).AsString().trimmed();
  if (name.isEmpty()) ds::databaseError("請先輸入親人姓名！");
  TFLO_MASTD dialog(Today(), Message, this, *Calendar);
  dialog.SetName(name);
  if (ShowModal(dialog) != QDialog::Accepted) return;
  if (!ds::isEditMode(cdsDetail.State())) cdsDetail.Edit();
  // Setting the birthday runs cdsDetailBIR_DAYChange, which fills the lunar date, the zodiac and
  // the leap mark. That leaves only the hour to be set here.
  cdsDetail.FieldByName(QStringLiteral("BIR_DAY")).SetAsString(dialog.BirDay());
  // If the dialog gives no hour, the one already entered is kept.
  if (!dialog.LunTim().isEmpty())
    cdsDetail.FieldByName(QStringLiteral("LUN_TIM")).SetAsString(dialog.LunTim());
}

// Both searches, by name and by telephone, end here and differ only in the dialog. A cancelled
// search leaves cb4View where it was.
void TFLO_MAST::findHousehold(TFLO_MASTSearch& dialog) {
  if (ShowModal(dialog) != QDialog::Accepted) return;
  cb4View.Locate(QStringLiteral("FLO_NO"), dialog.ChosenNumber(), {});
}

void TFLO_MAST::A_INQNAExecute() {
  TFLO_MASTB dialog(this);
  findHousehold(dialog);
}

void TFLO_MAST::A_INQTEL1Execute() {
  TFLO_MASTC dialog(this);
  findHousehold(dialog);
}

void TFLO_MAST::A_TRA_OUTExecute() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ds::ScopeExit restore([] { QApplication::restoreOverrideCursor(); });
  // One household a line, with tabs between the fields, so the text pastes into a spreadsheet as
  // three columns. Only the first telephone goes out.
  QString text = QStringLiteral("姓名\t編號\t電話\r\n");
  cb4FLO_MAST.SetIndexName(QStringLiteral("FLO_NAME"));
  // The export runs in name order, but the table is also used to look up household numbers. The
  // number index is therefore put back on leaving, after a failure too.
  ds::ScopeExit back([this] { cb4FLO_MAST.SetIndexName(QStringLiteral("FLO_MAST")); });
  for (cb4FLO_MAST.First(); !cb4FLO_MAST.Eof(); cb4FLO_MAST.Next()) {
    const auto value = [this](const char* f) {
      return cb4FLO_MAST.FieldByName(QString::fromLatin1(f)).AsString().trimmed();
    };
    text += value("FLO_NA") + u'\t' + value("FLO_NO") + u'\t' + value("TEL_NO1") +
            QStringLiteral("\r\n");
  }
  // The destructor compares the clipboard with this text, and clears it only if it still holds the
  // export.
  exported_ = true;
  exportText_ = text;
  if (QClipboard* c = Clipboard()) {
    c->clear();
    c->setText(text);
  }
  ShowStatus(QStringLiteral("已拷備至剪貼板，完成。"), wdg::kStatusNavy);
}

}  // namespace forms
