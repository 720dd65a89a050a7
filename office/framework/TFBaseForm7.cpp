// The record window's components, its creation and the classification of
// its controls.
#include "framework/TFBaseForm7.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QMap>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "dataset/DataSetTypes.h"
#include "framework/ControlWalk.h"
#include "widgets/ControlColor.h"
#include "widgets/DataControl.h"

namespace framework {

namespace {

// Builds the record window in two stages. The constructor makes the tool bar, client area, status
// line and actions and wires the datasets. FormCreate then sorts the finished controls into lists,
// opens the tables before the client datasets that read from them, and enters Browse. The lists
// filled here, such as EditControls, KeyEdits and NestedDataSets, are what the mode and action
// code walks later, so controls must exist before FormCreate runs.
const QColor kRed{255, 0, 0};
const QColor kMaroon{128, 0, 0};
const QColor kAqua{0, 255, 255};

// Steady time, so that setting the system clock cannot make two Enter presses look closer together
// or further apart. Only the difference of two readings means anything.
qint64 steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The match is case-sensitive: "edtNo" becomes an edit control, while "EdtNo" would stay out of
// EditControls and so be neither locked nor unlocked by the modes.
bool isDataControlName(const QString& name) {
  return name.startsWith(QLatin1String("edt")) || name.startsWith(QLatin1String("DB")) ||
         name.startsWith(QLatin1String("DateTime"));
}

}  // namespace

TFBaseForm7::TFBaseForm7(RecordWindowServices services, QWidget* parent)
    : TFBaseForm3(parent), services_(std::move(services)) {
  // Calling an empty std::function throws, and the window calls these without a check, so a caller
  // that passes none gets a working default.
  if (!services_.clock) services_.clock = steadyMs;
  if (!services_.question) services_.question = askYesNo;
  if (!services_.beep) services_.beep = [] { QApplication::beep(); };
  setWindowTitle(QStringLiteral("FBaseForm7"));
  SetDesignSize(745, 510);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  MasterToolbar = new QWidget(this);
  MasterToolbar->setObjectName(QStringLiteral("MasterToolbar"));
  MasterToolbar->setFixedHeight(25);
  ClientArea = new QWidget(this);
  ClientArea->setObjectName(QStringLiteral("ClientArea"));
  ListBox1 = new wdg::StatusLineView(this);
  layout->addWidget(MasterToolbar);
  layout->addWidget(ClientArea, 1);
  layout->addWidget(ListBox1);
  StatusLines.beep = services_.beep;
  ListBox1->SetStatusLine(&StatusLines);
  // Creates A_CLSTAT, so it must run before the status line is given that action.
  buildActions();
  ListBox1->SetClearAction(A_CLSTAT);
  wireDataSets();
  wdg::KeyDispatcher::Install(QCoreApplication::instance());
}

TFBaseForm7::~TFBaseForm7() {
  CloseDataSets();
}

// FormCreate lists a dataset before the ones nested in it, so walking backwards reaches the
// details before their master.
void TFBaseForm7::closeNested() {
  for (auto it = NestedDataSets.rbegin(); it != NestedDataSets.rend(); ++it) (*it)->Close();
}

void TFBaseForm7::CloseDataSets() {
  closeNested();
  cdsMaster.Close();  // also when the window was never made (the list is empty)
  cdsUpd.Close();
}

// The tags drive showActions: -1 shows in browsing and editing alike, 0 while browsing, 1 while
// editing. Actions tagged 2 or 3 are hidden at those mode changes; A_LST comes back when a lookup
// edit has the focus.
void TFBaseForm7::buildActions() {
  ActionList1 = new wdg::ActionList(this);
  ActionList1->OnUpdate = [this] { Guarded([this] { ActionList1Update(); }); };
  struct Item {
    wdg::Action** action;
    const char* name;
    int tag;
    const char* hint;
    QKeySequence shortcut;
    // A call through a member pointer is still virtual, so a derived window's A_MODExecute or
    // A_WRTExecute runs without being connected again.
    void (TFBaseForm7::*handler)();
  };
  const Item items[] = {
      {&A_EXIT, "A_EXIT", -1, "脫離", QKeySequence(Qt::CTRL | Qt::Key_E),
       &TFBaseForm7::A_EXITExecute},
      {&A_ADD, "A_ADD", 0, "新增", QKeySequence(Qt::CTRL | Qt::Key_A), &TFBaseForm7::A_ADDExecute},
      {&A_INQ, "A_INQ", 0, "查詢", QKeySequence(Qt::CTRL | Qt::Key_I), &TFBaseForm7::A_INQExecute},
      {&A_MOD, "A_MOD", 0, "修改", QKeySequence(Qt::CTRL | Qt::Key_M), &TFBaseForm7::A_MODExecute},
      {&A_DEL, "A_DEL", 0, "刪除", QKeySequence(Qt::CTRL | Qt::Key_D), &TFBaseForm7::A_DELExecute},
      {&A_CPY, "A_CPY", 3, "拷備", QKeySequence(Qt::CTRL | Qt::Key_Y), &TFBaseForm7::A_CPYExecute},
      {&A_CHG, "A_CHG", 3, "改號", QKeySequence(Qt::CTRL | Qt::Key_G), &TFBaseForm7::A_CHGExecute},
      {&A_HED, "A_HED", 0, "首筆", QKeySequence(Qt::CTRL | Qt::Key_H), &TFBaseForm7::A_HEDExecute},
      {&A_TAL, "A_TAL", 0, "尾筆", QKeySequence(Qt::CTRL | Qt::Key_T), &TFBaseForm7::A_TALExecute},
      {&A_UPK, "A_UPK", 0, "上筆", QKeySequence(Qt::CTRL | Qt::Key_U), &TFBaseForm7::A_UPKExecute},
      {&A_DNK, "A_DNK", 0, "下筆", QKeySequence(Qt::CTRL | Qt::Key_N), &TFBaseForm7::A_DNKExecute},
      {&A_PUK, "A_PUK", 3, "上頁", QKeySequence(Qt::CTRL | Qt::Key_B), nullptr},
      {&A_PDN, "A_PDN", 3, "下頁", QKeySequence(Qt::CTRL | Qt::Key_C), nullptr},
      {&A_LST, "A_LST", 2, "開窗", QKeySequence(Qt::CTRL | Qt::Key_F1), nullptr},
      {&A_WRT, "A_WRT", 1, "存檔", QKeySequence(Qt::CTRL | Qt::Key_W), &TFBaseForm7::A_WRTExecute},
      {&A_ELSINQ, "A_ELSINQ", 2, "查詢", {}, nullptr},
      {&A_ADM, "A_ADM", 2, "增修", {}, nullptr},
      {&A_PRN, "A_PRN", 3, "列印", {}, &TFBaseForm7::A_PRNExecute},
      {&A_BROWSE, "A_BROWSE", 3, "瀏灠", QKeySequence(Qt::CTRL | Qt::Key_B), nullptr},
      {&A_REFRESH, "A_REFRESH", 0, "重新讀入資料", QKeySequence(Qt::Key_F5),
       &TFBaseForm7::A_REFRESHExecute},
      {&A_CLSTAT, "A_CLSTAT", 0, "清除狀態行訊息", {}, &TFBaseForm7::A_CLSTATExecute},
  };
  for (const Item& item : items) {
    *item.action = ActionList1->Add(QString::fromLatin1(item.name), QString::fromUtf8(item.hint),
                                    item.tag, item.shortcut);
    // Entries without a handler still get their action, but triggering it runs nothing here. The
    // handler is copied into the lambda because the item array ends with this method.
    if (item.handler)
      connect(*item.action, &QAction::triggered, this,
              [this, h = item.handler] { Guarded([this, h] { (this->*h)(); }); });
  }
  A_PUK->SetShown(false);
  A_PDN->SetShown(false);

  // The row actions share Ctrl+I, Ctrl+A and Ctrl+D with A_INQ, A_ADD and A_DEL. Their own list
  // lets HandleKey try them first while the focus is in a writable grid.
  ActionList2 = new wdg::ActionList(this);
  const Item rows[] = {
      {&B_INSERT, "B_INSERT", 0, "插入一列", QKeySequence(Qt::CTRL | Qt::Key_I),
       &TFBaseForm7::B_INSERTExecute},
      {&B_APPEND, "B_APPEND", 0, "新增一列", QKeySequence(Qt::CTRL | Qt::Key_A),
       &TFBaseForm7::B_APPENDExecute},
      {&B_DELETE, "B_DELETE", 0, "刪除本列", QKeySequence(Qt::CTRL | Qt::Key_D),
       &TFBaseForm7::B_DELETEExecute},
  };
  for (const Item& item : rows) {
    *item.action = ActionList2->Add(QString::fromLatin1(item.name), QString::fromUtf8(item.hint),
                                    item.tag, item.shortcut);
    connect(*item.action, &QAction::triggered, this,
            [this, h = item.handler] { Guarded([this, h] { (this->*h)(); }); });
  }

  MainMenu1 = new QMenu(QStringLiteral("其他(&L)"), this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  for (wdg::Action* a : {A_WRT, A_LST, A_ELSINQ, A_ADM}) MainMenu1->addAction(a);
}

// The path of a record: moving cb4View in Browse reopens cdsMaster, which fetches through
// proMaster. BeforeGetRecords first puts cb4Master on the view's row, and dsMaster passes the
// result to the edits.
void TFBaseForm7::wireDataSets() {
  cb4Master.SetDatabaseName(QStringLiteral("CB4Database1"));
  cb4Master.SetOptions(data::toShowDeletedRecords | data::toUseProductionIndex |
                       data::toRecognizeTagExpressions | data::toInvalidDatesAsNull);
  dsCb4Master.SetDataSet(&cb4Master);
  dsCb4View.SetDataSet(&cb4View);
  cb4View.AfterScroll = [this](ds::DataSet&) { Guarded([this] { cb4ViewAfterScroll(); }); };
  proMaster.BeforeGetRecords = [this](cds::DataSetProvider&) { proMasterBeforeGetRecords(); };
  cdsMaster.Name = QStringLiteral("cdsMaster");
  cdsMaster.SetProvider(&proMaster);
  dsMaster.SetDataSet(&cdsMaster);
  dsUpd.SetDataSet(&cdsUpd);
  cdsMaster.AfterOpen = [this](ds::DataSet& d) {
    fieldSettings_.ApplyTo(d);
    // The edits were shown the row before its new fields had their texts
    // (a code showed instead of its name after moving to another record).
    dsMaster.DataEvent(ds::DataEventKind::RecordChange, nullptr, 0);
  };
  // These lambdas call virtual methods when the event comes, so derived overrides run although the
  // wiring is done in the constructor. They are not wrapped in Guarded, so an exception leaves the
  // handler instead of ending as a status message.
  cdsMaster.AfterInsert = [this](ds::DataSet&) { cdsMasterAfterInsert(); };
  cdsMaster.BeforePost = [this](ds::DataSet&) { cdsMasterBeforePost(); };
  cdsMaster.BeforeDelete = [this](ds::DataSet&) { cdsMasterBeforeDelete(); };
  cdsMaster.AfterScroll = [this](ds::DataSet&) { cdsMasterAfterScroll(); };
  cdsMaster.BeforeApplyUpdates = [this](cds::ClientDataSet&) { BeforeApply(); };
  cdsMaster.AfterApplyUpdates = [this](cds::ClientDataSet&) { AfterApply(); };
}

// Call it before FormCreate: the required flag colours the field's label in classifyControls, and
// the settings reach the fields when cdsMaster opens.
void TFBaseForm7::DeclareField(const QString& name, const QString& displayLabel, bool required) {
  fieldSettings_.Declare(name, displayLabel, required);
}

void TFBaseForm7::FormCreate() {
  // None keeps cb4ViewAfterScroll from reopening cdsMaster while the tables are still being
  // opened, and makes the final SetMode(Browse) a real change; setting the same mode again does
  // nothing.
  mode_ = None;
  MasterBookmark.clear();
  // The view is a second cursor on the master's table and index: browsing moves the view, and
  // cb4Master follows only when a record is fetched or marked.
  cb4View.SetDatabaseName(cb4Master.DatabaseName());
  cb4View.SetTableName(cb4Master.TableName());
  cb4View.SetOptions(data::toUseProductionIndex | data::toRecognizeTagExpressions |
                     data::toInvalidDatesAsNull);
  cb4View.SetIndexName(cb4Master.IndexName());

  cdsUpd.GetFieldDefs().Add(QStringLiteral("NO1"), ds::FieldType::String, 2);
  cdsUpd.CreateDataSet();
  NestedDataSets = {&cdsMaster};
  // Indexed because push_back may move the vector's storage. A master M with details A and B,
  // where A has a detail C, gives M, A, B, C.
  for (std::size_t i = 0; i < NestedDataSets.size(); ++i)
    for (cds::ClientDataSet* nested : NestedDataSets[i]->NestedDataSets())
      NestedDataSets.push_back(nested);

  classifyControls();
  CollectTables();
  // Needs KeyEdits, so it follows classifyControls. Two key edits on the fields K1 and K2 give
  // "K1;K2".
  if (ProviderKeyFields.isEmpty()) {
    QStringList keys;
    for (wdg::DBEdit* e : KeyEdits) keys << e->Link().FieldName();
    ProviderKeyFields = keys.join(u';');
  }
  proMaster.SetDataSet(&cb4Master, ProviderKeyFields);
  // Backwards, the added tables open first, then cb4View and last cb4Master. A table without a
  // name is skipped.
  for (auto it = Tables.rbegin(); it != Tables.rend(); ++it)
    if (!(*it)->TableName().isEmpty()) (*it)->Open();
  // A nested dataset takes its fields from its master's packet: the
  // master opens first.
  for (cds::ClientDataSet* d : NestedDataSets) d->Open();
  SetMode(Browse);
}

// Assigns the list anew, so calling it again does not double the entries. FormCreate opens the
// tables from the end of this list.
void TFBaseForm7::CollectTables() {
  Tables = {&cb4Master, &cb4View};
  Tables.insert(Tables.end(), otherTables_.begin(), otherTables_.end());
}

// Fills the control lists by appending, so it must run once per window: a second run would enter
// the controls twice.
void TFBaseForm7::classifyControls() {
  // Positions decide the order of the panels.
  LayOutNow();
  std::vector<QWidget*> containers{this};
  for (std::size_t i = 0; i < containers.size(); ++i)
    for (QWidget* child :
         containers[i]->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!child->isWindow() && !isLeafControl(child) && hasChildWidgets(child))
        containers.push_back(child);
  // Top to bottom, then left to right, in window coordinates: panels at (0,25), (300,25) and
  // (0,200) keep that order. It decides which edit gets the focus first.
  std::stable_sort(containers.begin(), containers.end(), [this](QWidget* a, QWidget* b) {
    const QPoint pa = a->mapTo(this, QPoint(0, 0));
    const QPoint pb = b->mapTo(this, QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });

  QMap<QWidget*, int> tabOrder;
  int n = 0;
  // The focus chain is a ring, so the walk ends when it returns to the window. The final n is
  // larger than any stored position and serves below as the place of controls outside the chain,
  // which sort last.
  for (QWidget* w = nextInFocusChain(); w && w != this && n < 100000; w = w->nextInFocusChain())
    if (!tabOrder.contains(w)) tabOrder[w] = n++;

  for (QWidget* container : containers) {
    std::vector<QWidget*> dataControls;
    for (QWidget* child :
         container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      // Out of the tab order, and a click leaves the keys where they were:
      // browsing disables most buttons, and a disabled one holding the focus
      // would swallow Esc.
      if (qobject_cast<QAbstractButton*>(child)) child->setFocusPolicy(Qt::NoFocus);
      if (isDataControlName(child->objectName())) {
        dataControls.push_back(child);
        continue;
      }
      // A label counts only through its buddy, which ties its colour to the edit's field.
      auto* label = qobject_cast<QLabel*>(child);
      auto* edit = label ? qobject_cast<wdg::DBEdit*>(label->buddy()) : nullptr;
      if (edit == nullptr) continue;
      const QColor color = wdg::FontColorOf(*label);
      FieldSettings::Setting& setting = fieldSettings_[edit->Link().FieldName()];
      // The colour works both ways: a red label makes a key field, which is also required, and a
      // maroon one a required field, while a field declared required turns a label of another
      // colour maroon.
      if (color == kRed) {
        KeyEdits.push_back(edit);
        setting.required = true;
      } else if (color == kMaroon) {
        setting.required = true;
      } else if (setting.required) {
        wdg::SetFontColor(*label, kMaroon);
      }
    }
    std::stable_sort(dataControls.begin(), dataControls.end(), [&](QWidget* a, QWidget* b) {
      return tabOrder.value(a, n) < tabOrder.value(b, n);
    });
    for (QWidget* w : dataControls) {
      EditControls.push_back(w);
      if (qobject_cast<QAbstractButton*>(w) && wdg::FontColorOf(*w) == kRed)
        KeyButtons.push_back(w);
      auto* edit = qobject_cast<wdg::DBEdit*>(w);
      // An aqua edit only displays. Being read-only it is passed over by setColours, and as it is
      // neither window-coloured nor sky blue, locking and unlocking leave it alone too.
      if (edit && edit->Color() == kAqua) {
        edit->SetReadOnly(true);
        edit->setFocusPolicy(Qt::ClickFocus);
      }
      // Kept by object name, because ActionList1Update looks up the focused control's name to
      // decide whether A_LST shows.
      if (edit && edit->Tag == 1 && !LookupEditNames.contains(edit->objectName()))
        LookupEditNames << edit->objectName();
    }
  }
}

// Both arguments must be UTF-8 whatever their names say; the flag chooses between traditional and
// simplified wording, not between encodings.
QString TFBaseForm7::Text(const char* big5Text, const char* gbText) const {
  return QString::fromUtf8(services_.codePage936 ? gbText : big5Text);
}

}  // namespace framework
