// The list window's components, its creation and its buttons.
#include "framework/TFBaseForm5.h"

#include <QApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "dataset/ScopeExit.h"
#include "grid/DataGrid.h"

namespace framework {

namespace {

constexpr int kConditionHeight = 129;

// Click focus keeps the buttons out of the Tab order, so Tab moves through the conditions only.
// Tops 6, 35, 64 and 93 with a height of 25 leave 4 pixels between buttons.
QPushButton* button(QWidget* panel, const char* name, const QString& text, int top) {
  auto* b = new QPushButton(text, panel);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(400, top, 75, 25);
  b->setFocusPolicy(Qt::ClickFocus);
  return b;
}

// Sizing the label to its text at once makes its width() usable for placing the control that
// follows it.
QLabel* label(QWidget* panel, const char* name, const QString& text, QPoint at) {
  auto* l = new QLabel(text, panel);
  l->setObjectName(QString::fromLatin1(name));
  l->move(at);
  l->adjustSize();
  return l;
}

}  // namespace

// Negating in 64 bits keeps the smallest int from overflowing, and the sign is added last so that
// no comma can follow it.
QString FormatCount(int count) {
  QString digits = QString::number(count < 0 ? -static_cast<qint64>(count) : count);
  // Commas go in from the right: "1234567" has 7 digits, so they are inserted at 4 and then 1,
  // giving "1,234,567". Three digits or fewer start at 0 or below and stay as they are.
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, u',');
  return count < 0 ? QStringLiteral("-") + digits : digits;
}

TFBaseForm5::TFBaseForm5(ListWindowServices services, QWidget* parent)
    : TFBaseForm3(parent), services_(std::move(services)) {
  if (!services_.beep) services_.beep = [] { QApplication::beep(); };
  setWindowTitle(QStringLiteral("FBaseForm5"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(kConditionHeight);
  btnOK = button(Panel1, "btnOK", QStringLiteral("條件確定"), 6);
  btnPRT = button(Panel1, "btnPRT", QStringLiteral("預視列印"), 35);
  btnREINQ = button(Panel1, "btnREINQ", QStringLiteral("重設條件"), 64);
  btnREINQ->setToolTip(QStringLiteral("重新查詢"));
  btnCLOSE = button(Panel1, "btnCLOSE", QStringLiteral("放棄脫離"), 93);
  labResultCount = label(Panel1, "labResultCount", QStringLiteral("結果筆數："), {7, 104});
  labRCNT = label(Panel1, "labRCNT", QStringLiteral("0"), {7 + labResultCount->width(), 104});
  // The label was sized for "0"; the minimum width makes room for longer counts.
  labRCNT->setMinimumWidth(80);
  labCURPRINTER = label(Panel1, "labCURPRINTER", QStringLiteral("目前印表機："), {163, 105});
  ComboBoxPRT = new QComboBox(Panel1);
  ComboBoxPRT->setObjectName(QStringLiteral("ComboBoxPRT"));
  ComboBoxPRT->setGeometry(163 + labCURPRINTER->width(), 101, 141, 21);

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* middle = new QVBoxLayout(Panel2);
  middle->setContentsMargins(0, 0, 0, 0);
  DBGrid1 = new grid::DataGrid(Panel2);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->SetReadOnly(true);
  QFont titles(QStringLiteral("細明體"));
  titles.setPixelSize(13);
  DBGrid1->horizontalHeader()->setFont(titles);
  middle->addWidget(DBGrid1);

  ListBox1 = new wdg::StatusLineView(this);
  layout->addWidget(Panel1);
  layout->addWidget(Panel2, 1);
  layout->addWidget(ListBox1);
  // services_.beep is looked up at each beep and is never empty, since the constructor filled in a
  // default above.
  StatusLines.beep = [this] { services_.beep(); };
  ListBox1->SetStatusLine(&StatusLines);

  ActionList1 = new wdg::ActionList(this);
  ActionList1->OnUpdate = [this] { Guarded([this] { ActionList1Update(); }); };
  A_PREVIEW = ActionList1->Add(QStringLiteral("A_PREVIEW"), QStringLiteral("預視列印"), 0);
  A_REINQ = ActionList1->Add(QStringLiteral("A_REINQ"), QStringLiteral("重新查詢"), 0);
  connect(A_PREVIEW, &QAction::triggered, this,
          [this] { Guarded([this] { A_PREVIEWExecute(); }); });
  connect(A_REINQ, &QAction::triggered, this, [this] { Guarded([this] { A_REINQExecute(); }); });
  connect(btnOK, &QPushButton::clicked, this, [this] { Guarded([this] { btnOKClick(); }); });
  // The button goes through the action, so both share one guarded handler, and a disabled action
  // ignores the click.
  connect(btnPRT, &QPushButton::clicked, A_PREVIEW, &QAction::trigger);
  connect(btnREINQ, &QPushButton::clicked, A_REINQ, &QAction::trigger);
  connect(btnCLOSE, &QPushButton::clicked, this, &TFBaseForm5::btnCLOSEClick);
  connect(ComboBoxPRT, &QComboBox::activated, this,
          [this](int index) { Guarded([this, index] { ComboBoxPRTChange(index); }); });

  cdsTerm.Name = QStringLiteral("cdsTerm");
  cdsResult.Name = QStringLiteral("cdsResult");
  cdsTerm.AfterOpen = [this](ds::DataSet& d) { termSettings_.ApplyTo(d); };
  cdsResult.AfterOpen = [this](ds::DataSet& d) { resultSettings_.ApplyTo(d); };
  dsTerm.SetDataSet(&cdsTerm);
  dsResult.SetDataSet(&cdsResult);
  DBGrid1->SetDataSource(&dsResult);
  // The locks follow the row count however the result changes.
  dsResult.OnDataChange = [this](ds::DataSource&, ds::Field*) { ActionList1->RequestUpdate(); };
  dsResult.OnStateChange = [this](ds::DataSource&) { ActionList1->RequestUpdate(); };
}

// The datasets close while ActionList1 and the settings are still alive, because the handlers set
// in the constructor use them.
TFBaseForm5::~TFBaseForm5() {
  cdsResult.Close();
  cdsTerm.Close();
}

QDate TFBaseForm5::Today() const {
  return services_.today ? services_.today() : QDate::currentDate();
}

// Call it once the fields are declared and the condition controls are in place, since both are
// used here. On false the window has already been told to close and neither dataset was created,
// so the caller must stop.
bool TFBaseForm5::FormCreate() {
  LayOutNow();
  collectTermControls();
  for (data::TCB4Table* table : tables_) {
    // A table without a name is passed over, not treated as an error.
    if (table->TableName().isEmpty()) continue;
    try {
      table->Open();
    } catch (const std::exception&) {
      services_.messageBox(QStringLiteral("開檔錯誤，請稍候再試。"));
      btnCLOSEClick();
      return false;
    }
  }
  cdsTerm.CreateDataSet();
  cdsResult.CreateDataSet();
  ComboBoxPRT->clear();
  ComboBoxPRT->addItems(Printer().Names());
  ComboBoxPRT->setCurrentIndex(Printer().Index());
  // Sets the first state: with 0 rows the query button is enabled, preview and reset are disabled,
  // and the conditions are open.
  ActionList1Update();
  return true;
}

// Clears the message of the previous attempt, which is why a derived query runs this first.
void TFBaseForm5::btnOKClick() {
  ShowStatus(QString(), wdg::kStatusNavy);
}

// Only the result is emptied; the entries in cdsTerm stay. The update that follows finds 0 rows
// and unlocks the conditions.
void TFBaseForm5::A_REINQExecute() {
  EmptyResult();
  ActionList1Update();
}

// Creating the dataset again fires AfterOpen, which puts the result's field settings on the new
// fields.
void TFBaseForm5::EmptyResult() {
  cdsResult.Close();
  cdsResult.CreateDataSet();
}

void TFBaseForm5::btnCLOSEClick() {
  // Inside the frame the child window goes with the form.
  if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
    child->close();
  else
    close();
}

// The box was filled from Printer().Names() in order, so its index is also the printer's index.
void TFBaseForm5::ComboBoxPRTChange(int index) {
  Printer().SetIndex(index);
}

// The row count alone decides between two states: rows allow preview and reset and lock the query,
// no rows do the reverse. While the result is closed, as between the two steps of EmptyResult, the
// last state is kept.
void TFBaseForm5::ActionList1Update() {
  if (!cdsResult.Active()) return;
  const int count = cdsResult.RecordCount();
  const bool rows = count > 0;
  A_PREVIEW->setEnabled(rows);
  A_REINQ->setEnabled(rows);
  btnPRT->setEnabled(rows);
  btnREINQ->setEnabled(rows);
  btnOK->setEnabled(!rows);
  lockTerms(rows);
  labRCNT->setText(FormatCount(count));
}

void TFBaseForm5::PreviewLayout(const std::function<std::shared_ptr<rpt::Report>()>& makeLayout) {
  // Declared before anything that can throw, so cdsTerm returns to editing on each way out,
  // including the refusal below.
  ds::ScopeExit backToEdit([this] {
    if (cdsTerm.Active() && cdsTerm.State() == ds::DataSetState::Browse) cdsTerm.Edit();
  });
  // Both datasets leave their edit state first, so that an entry still being typed is settled
  // before the change count is read.
  cdsTerm.CheckBrowseMode();
  cdsResult.CheckBrowseMode();
  // Changed conditions matter only when there are rows: 1 change with 20 rows is refused, 1 change
  // with 0 rows passes. Nothing here resets the count, so a print window's query has to leave it
  // at 0. The message reaches the status line through Guarded.
  if (cdsTerm.ChangeCount() > 0 && cdsResult.RecordCount() > 0)
    throw std::runtime_error("請重按【條件確定】！");
  std::shared_ptr<rpt::Report> layout;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The inner block ends before the preview opens, so the wait cursor covers only the making of
    // the layout and is restored even if that throws.
    ds::ScopeExit normal([] { QApplication::restoreOverrideCursor(); });
    layout = makeLayout();
  }
  // The layout is dereferenced unchecked: makeLayout must return a report or throw, never null.
  Printer().Preview(*layout, this);
}

void TFBaseForm5::ShowStatus(const QString& text, const QColor& color) {
  LastStatusText = text;
  StatusLines.Show(text, color);
}

void TFBaseForm5::ShowError(const QString& text) {
  ShowStatus(text, wdg::kStatusRed);
}

// Keeps exceptions from leaving a Qt slot. Silent ones are dropped without a message; anything not
// derived from std::exception still passes through.
void TFBaseForm5::Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    if (!wdg::IsSilent(e)) ShowError(wdg::ErrorText(e));
  }
}

}  // namespace framework
