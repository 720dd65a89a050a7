#include "framework/TWINLIST.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/TCB4Table.h"
#include "grid/DataGrid.h"

namespace framework {

TWINLIST* WINLIST = nullptr;

namespace {

const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

bool isEsc(QEvent* event) {
  return (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
         static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}  // namespace

TWINLIST::TWINLIST(QWidget* owner, Clock clock, PointerPosition pointer)
    : QDialog(owner, Qt::Tool),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      pointer_(pointer ? std::move(pointer) : PointerPosition([] { return QCursor::pos(); })) {
  setObjectName(QStringLiteral("WINLIST"));
  setWindowTitle(QStringLiteral("選取視窗"));
  setModal(true);
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(11);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::yellow);
  setPalette(p);
  setAutoFillBackground(true);
  resize(131, 313);

  A_HED = new QAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QString(), this);
  A_HED->setToolTip(QStringLiteral("移至第一筆。"));
  A_HED->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  A_TAIL = new QAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QString(), this);
  A_TAIL->setToolTip(QStringLiteral("移至最後一筆資料。"));
  A_TAIL->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  A_CHO = new QAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), this);
  A_CHO->setToolTip(QStringLiteral("選取目前項目，並脫離。"));
  A_CHO->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  addActions({A_HED, A_TAIL, A_CHO});
  connect(A_HED, &QAction::triggered, this, &TWINLIST::A_HEDExecute);
  connect(A_TAIL, &QAction::triggered, this, &TWINLIST::A_TAILExecute);
  connect(A_CHO, &QAction::triggered, this, &TWINLIST::A_CHOExecute);

  Panel1 = new QWidget(this);
  Panel1->setFixedHeight(25);
  btnEXIT = new QToolButton(Panel1);
  btnEXIT->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  btnEXIT->setGeometry(2, 2, 31, 21);
  btnEXIT->setFocusPolicy(Qt::NoFocus);
  connect(btnEXIT, &QToolButton::clicked, this, &TWINLIST::btnEXITClick);
  btnHED = toolButton(A_HED, 33);
  btnTAL = toolButton(A_TAIL, 64);
  SpeedButton1 = toolButton(A_CHO, 95);

  DBGrid1 = new grid::DataGrid(this);
  DBGrid1->SetDataSource(&DataSource1);
  DBGrid1->SetColor(kMoneyGreen);
  DBGrid1->SetReadOnly(true);
  DBGrid1->SetIndicator(true);
  DBGrid1->SetTabs(true);
  DBGrid1->SetRowSelect(true);
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TWINLIST::DBGrid1DblClick);
  connect(DBGrid1, &grid::DataGrid::TextTyped, this, &TWINLIST::DBGrid1KeyPress);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(DBGrid1);

  qApp->installEventFilter(this);
}

TWINLIST::~TWINLIST() {
  qApp->removeEventFilter(this);
  DBGrid1->SetDataSource(nullptr);
}

QToolButton* TWINLIST::toolButton(QAction* action, int left) {
  auto* b = new QToolButton(Panel1);
  b->setDefaultAction(action);
  b->setGeometry(left, 2, 31, 21);
  b->setFocusPolicy(Qt::NoFocus);  // the list keeps the keys
  return b;
}

void TWINLIST::AddColumn(const QString& fieldName, const QString& title, int width) {
  DBGrid1->AddColumn(fieldName, title, width);
}

void TWINLIST::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TWINLIST::FormActivate() {
  resize(50 + DBGrid1->ColumnWidthsSum(), height());
  move(pointer_().x(), y());
}

// Once the picker is the active window the arrow keys, typing and Enter
// work in the list at once. The list stands on the dataset's row first: a
// list focused without a current row would take its first one and move
// the dataset there.
void TWINLIST::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || DBGrid1->hasFocus()) return;
  grid::DataSetModel& rows = DBGrid1->Model();
  rows.SyncNow();
  if (rows.CurrentRow() >= 0 && !DBGrid1->currentIndex().isValid())
    DBGrid1->setCurrentIndex(rows.index(rows.CurrentRow(), 0));
  DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TWINLIST::DBGrid1DblClick() {
  A_CHOExecute();
}

// Choosing needs a row: on an empty or closed list there is nothing to
// hand back, and the picker stays open.
void TWINLIST::A_CHOExecute() {
  ds::DataSet* d = DataSource1.DataSetOf();
  if (d == nullptr || !d->Active() || d->IsEmpty() || d->FieldCount() == 0) return;
  Choice = d->Fields(0).AsString();
  accept();
}

void TWINLIST::A_HEDExecute() {
  if (ds::DataSet* d = DataSource1.DataSetOf()) d->First();
}

void TWINLIST::A_TAILExecute() {
  if (ds::DataSet* d = DataSource1.DataSetOf()) d->Last();
}

void TWINLIST::btnEXITClick() {
  reject();
}

// Keys typed less than a second apart make one key; the list goes to the
// first record whose key is not below it.
void TWINLIST::DBGrid1KeyPress(const QString& text) {
  const QDateTime now = clock_();
  if (!LastKeyTime.isValid() || LastKeyTime.msecsTo(now) >= 1000)
    SearchText = text;
  else
    SearchText += text;
  if (auto* table = dynamic_cast<data::TCB4Table*>(DataSource1.DataSetOf()))
    table->FindNearest({SearchText});
  LastKeyTime = now;
}

void TWINLIST::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TWINLIST::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == DBGrid1) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      A_CHOExecute();
      return true;
    }
  }
  // Esc while the picker is the active window closes it and goes nowhere
  // else: not to a shortcut, not to another window's key hook.
  if (isEsc(event) && QApplication::activeWindow() == this && focusWidget() != nullptr) {
    event->accept();
    if (event->type() == QEvent::KeyPress) reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace framework
