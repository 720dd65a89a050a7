/*
 * Builds the main window, ties its controls and actions to one table, and takes them apart again.
 * The constructor makes the controls first, then the actions, then the handlers, which are stored
 * by action name. A triggered action goes to Run, which rechecks its rule and calls the handler
 * inside guarded, where an exception becomes a red log line and an unfinished edit is cancelled.
 * Both grids and the memo share Scope.Source, so they follow the same record. Scope and Log report
 * back through hooks, which the destructor clears before the members are destroyed.
 */
#include "TFMDBSCOPE.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "dataset/DatabaseError.h"
#include "framework/DeletedRowsStruckOut.h"
#include "framework/TagPosition.h"

namespace dbscope {

namespace {

// The literals hold Chinese captions in UTF-8, so they are decoded explicitly as such.
QString u(const char* s) {
  return QString::fromUtf8(s);
}

// The colour goes into the palette's Base role, the background of the text area. The parent owns
// the returned box.
QLineEdit* coloredEdit(QWidget* parent, const QColor& color, bool readOnly) {
  auto* e = new QLineEdit(parent);
  QPalette p = e->palette();
  p.setColor(QPalette::Base, color);
  e->setPalette(p);
  e->setReadOnly(readOnly);
  return e;
}

const QColor kAqua(0x00, 0xFF, 0xFF), kLime(0x00, 0xFF, 0x00), kSky(0xA6, 0xCA, 0xF0);

}  // namespace

// Members are built in the order the header declares them, not as listed here: Services must come
// first because Scope, Settings and Instances read it, and Log stands before Search and Range,
// which refer to it. The comma expression runs Complete() on the parameter before it is moved into
// the member.
TFMDBSCOPE::TFMDBSCOPE(ScopeServices services, QWidget* parent)
    : QMainWindow(parent),
      Services((services.Complete(), std::move(services))),
      Scope(Services.Now),
      Search(Scope, Log),
      Range(Scope, Log),
      Stamps(Scope),
      Settings(Services.SettingsPath),
      Instances(Services.InstanceFolder),
      Maintenance(Scope),
      Copies(Scope) {
  setObjectName(QStringLiteral("TFMDBSCOPE"));
  setWindowTitle(QStringLiteral("FMDBSCOPE"));
  resize(758, 547);
  Log.Beep = Services.Beep;
  // The hook fills ListBox1, which does not exist until buildControls has run, so nothing may set
  // it off before then.
  Log.Changed = [this] { refreshLog(); };
  // The order counts: buildActions connects to the grids made here, and the bind steps connect to
  // controls too. Every control pointer is uninitialised up to this call.
  buildControls();
  buildActions();
  bindBrowsing();
  bindSearches();
  bindRanges();
  bindEditing();
  bindInstances();
  bindTextTransfers();
  bindMaintenance();
  bindBulkEdits();
  bindIndexFiles();
  bindRecordCopies();
  bindDescriptions();
  bindClipboard();
  // From here on the table drives the window: opening, closing, posting and scrolling refresh it
  // whatever caused them, be it a grid, a button or a handler. These hooks need the controls to
  // exist.
  Scope.AfterOpen = [this] { afterOpen(); };
  Scope.BeforeClose = [this] { beforeClose(); };
  Scope.Table.AfterPost = [this](ds::DataSet&) { refreshCount(true); };
  Scope.Table.AfterScroll = [this](ds::DataSet&) { refreshRecno(); };
  // A file in the program's folder starts the tool read-only.
  cbxRDONLY->setChecked(QFile::exists(Services.ProgramFolder + QStringLiteral("/is_rdonly.txt")));
  // Setting the check box from code does not emit clicked, the signal its handler listens to, so
  // the table is told directly.
  Scope.Table.SetReadOnly(cbxRDONLY->isChecked());
  // So does is_client.txt a client of the engine server named in it.
  Scope.SetClientMode(ScopeClientMode(Services.ProgramFolder));
  Scope.ConnectRefused = [this](int code) {
    Services.Message(QStringLiteral("ERRNO:%1").arg(code));
    Services.Quit();
  };
  ShowFieldInfo();
  UpdateActions();
}

// Members are destroyed before the child widgets, which the QObject base deletes last. The grids
// and the memo must therefore let go of Scope.Source here, or they would still point at it after
// Scope is gone. The hooks capture this window and are cleared for the same reason.
TFMDBSCOPE::~TFMDBSCOPE() {
  modTimeWatch_.stop();
  // The records exported go with the window; what the user copied since stays.
  if (!clipExport_.isEmpty() && QGuiApplication::clipboard()->text() == clipExport_)
    QGuiApplication::clipboard()->clear();
  Log.Changed = nullptr;
  DBGrid1->SetDataSource(nullptr);
  DBGrid2->SetDataSource(nullptr);
  DBMemo1->SetDataSource(nullptr);
  Scope.AfterOpen = nullptr;
  Scope.BeforeClose = nullptr;
}

// Lays the window out from top to bottom: the top panel, the two grids, the field information and
// the log. Each control gets a Qt parent, which deletes it, so the member pointers own nothing.
void TFMDBSCOPE::buildControls() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->setSpacing(2);

  // The top panel.
  auto* top = new QWidget(central);
  auto* g = new QGridLayout(top);
  g->setContentsMargins(2, 2, 2, 2);
  g->setHorizontalSpacing(4);
  g->setVerticalSpacing(2);
  Edit1 = new QLineEdit(top);
  Button1 = new QPushButton(QStringLiteral("..."), top);
  Button1->setFixedWidth(28);
  auto* nav = new QWidget(top);
  auto* navLayout = new QHBoxLayout(nav);
  navLayout->setContentsMargins(0, 0, 0, 0);
  navLayout->setSpacing(0);
  struct NavButton {
    const char* text;
    const char* hint;
    std::function<void()> run;
  };
  const NavButton buttons[] = {
      {"|◀", "第一筆", [this] { Scope.Table.First(); }},
      {"◀", "上一筆", [this] { Scope.Table.Prior(); }},
      {"▶", "下一筆", [this] { Scope.Table.Next(); }},
      {"▶|", "最後一筆", [this] { Scope.Table.Last(); }},
      {"+", "插入一筆", [this] { Scope.Table.Insert(); }},
      {"−", "刪除一筆", [this] { Scope.Table.Delete(); }},
      {"▲", "編緝本筆", [this] { Scope.Table.Edit(); }},
      {"✓", "寫入本筆", [this] { Scope.Table.Post(); }},
      {"✗", "取消目前編緝", [this] { Scope.Table.Cancel(); }},
      {"↻", "重新讀入資料", [this] { Scope.Table.Refresh(); }},
  };
  for (const NavButton& b : buttons) {
    auto* t = new QToolButton(nav);
    t->setText(u(b.text));
    t->setToolTip(u(b.hint));
    t->setFixedSize(24, 22);
    // The table of buttons is local to this method, so the click handler needs its own copy of the
    // step. With no table open a click does nothing; otherwise guarded logs a failure and cancels
    // the edit. These buttons bypass Run and so do not become the last action for F2.
    auto run = b.run;
    connect(t, &QToolButton::clicked, this, [this, run] {
      if (Scope.IsOpen()) guarded(run);
    });
    navLayout->addWidget(t);
  }
  labREC_N = new QLabel(top);
  labREC_N->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  labREC_N->setMinimumWidth(70);
  cbxINCDEL = new QCheckBox(u("含已刪除"), top);
  cbxINCDEL->setChecked(true);
  cbxRDONLY = new QCheckBox(u("唯讀屬性"), top);
  btnCLOSE = new QPushButton(u("關檔"), top);
  btnREOPEN = new QPushButton(u("重開"), top);
  DBMemo1 = new wdg::DBMemo(top);
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBMemo1->SetDataSource(&Scope.Source);
  cbxHAD_TRA = new QCheckBox(u("異動時自動設HAD_TRA為空白。"), top);
  cbxMOD_TIME = new QCheckBox(u("異動時自動更新MOD_TIME。"), top);
  ComboBox1 = new QComboBox(top);
  ComboBox2 = new QComboBox(top);
  Edit2 = coloredEdit(top, kAqua, true);
  LabLOCK = new QLabel(top);
  LabLOCK->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  edtDESCRIPT = coloredEdit(top, kAqua, true);

  int row = 0;
  g->addWidget(Edit1, row, 0, 1, 4);
  g->addWidget(Button1, row, 4);
  g->addWidget(nav, row, 5, 1, 3);
  g->addWidget(new QLabel(u("筆數"), top), row, 8);
  g->addWidget(labREC_N, row, 9);
  ++row;
  g->addWidget(cbxINCDEL, row, 0);
  g->addWidget(cbxRDONLY, row, 1);
  g->addWidget(btnCLOSE, row, 2);
  g->addWidget(btnREOPEN, row, 3);
  // The memo takes rows 1 to 4 of columns 5 to 9, beside the four rows of options and index lists.
  // The filter line is row 5, the first that may use those columns again.
  g->addWidget(DBMemo1, row, 5, 4, 5);
  ++row;
  g->addWidget(cbxHAD_TRA, row, 0, 1, 2);
  g->addWidget(cbxMOD_TIME, row, 2, 1, 3);
  ++row;
  g->addWidget(new QLabel(u("索引選取1:"), top), row, 0);
  g->addWidget(ComboBox1, row, 1, 1, 4);
  ++row;
  g->addWidget(new QLabel(u("索引選取2:"), top), row, 0);
  g->addWidget(ComboBox2, row, 1, 1, 4);
  ++row;
  g->addWidget(new QLabel(u("Filter："), top), row, 0);
  g->addWidget(Edit2, row, 1, 1, 4);
  g->addWidget(new QLabel(u("Lock："), top), row, 5);
  g->addWidget(LabLOCK, row, 6);
  g->addWidget(new QLabel(u("檔案描述："), top), row, 7);
  g->addWidget(edtDESCRIPT, row, 8, 1, 2);
  ++row;
  auto* quick = new QWidget(top);
  auto* q = new QHBoxLayout(quick);
  q->setContentsMargins(0, 0, 0, 0);
  q->setSpacing(3);
  for (int i = 0; i < 6; ++i) {
    // The first box carries the full caption ending in 1, the others just their numbers, 2 to 6.
    q->addWidget(new QLabel(i == 0 ? u("欄位速查1") : QString::number(i + 1), quick));
    QuickEdits[static_cast<std::size_t>(i)] = coloredEdit(quick, kLime, false);
    QuickEdits[static_cast<std::size_t>(i)]->setFixedWidth(56);
    q->addWidget(QuickEdits[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < 3; ++i) {
    // Adding i to 'A' names the three slots A, B and C.
    q->addWidget(new QLabel(QString(QChar(u'A' + i)), quick));
    Slots[static_cast<std::size_t>(i)] = coloredEdit(quick, kSky, true);
    Slots[static_cast<std::size_t>(i)]->setFixedWidth(64);
    q->addWidget(Slots[static_cast<std::size_t>(i)]);
    SlotButtons[static_cast<std::size_t>(i)] = new QPushButton(u("設"), quick);
    SlotButtons[static_cast<std::size_t>(i)]->setFixedWidth(28);
    q->addWidget(SlotButtons[static_cast<std::size_t>(i)]);
  }
  q->addStretch();
  g->addWidget(quick, row, 0, 1, 10);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(8, 1);
  outer->addWidget(top);

  // The two grids.
  auto* split = new QSplitter(Qt::Horizontal, central);
  split->setHandleWidth(8);
  split->setStyleSheet(QStringLiteral("QSplitter::handle { background: red; }"));
  DBGrid1 = new grid::DataGrid(split);
  DBGrid2 = new grid::DataGrid(split);
  // Both grids get the same set-up and the same source, so they differ only in their columns and
  // their context menu.
  for (grid::DataGrid* grid : {DBGrid1, DBGrid2}) {
    grid->Model().SetPositioner(framework::TagPosition(Scope.Table));
    grid->SetDataSource(&Scope.Source);
    grid->SetIndicator(true);
    grid->SetTitles(true);
    grid->SetDrawCellHook(framework::DeletedRowsStruckOut(Scope.Table));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Answers yes without asking, as the delete button of the top panel does not ask either.
    grid->ConfirmDelete = [] { return true; };
    connect(grid, &grid::DataGrid::Error, this,
            [this](const QString& message) { Log.Add(message, ScopeLog::Red); });
  }
  split->addWidget(DBGrid1);
  split->addWidget(DBGrid2);
  split->setSizes({112, 640});
  outer->addWidget(split, 1);

  // Field information.
  auto* info = new QWidget(central);
  auto* h = new QHBoxLayout(info);
  h->setContentsMargins(2, 0, 2, 0);
  // Adds a title and an empty value label to the row and returns the value label, which
  // ShowFieldInfo and the record refresh fill later.
  auto infoLabel = [&](const char* title) {
    h->addWidget(new QLabel(u(title), info));
    auto* l = new QLabel(info);
    l->setMinimumWidth(40);
    l->setStyleSheet(QStringLiteral("color: navy"));
    h->addWidget(l);
    return l;
  };
  labDataSize = infoLabel("DataSize");
  labDataType = infoLabel("DataType");
  labFieldName = infoLabel("FieldName");
  labFieldNo = infoLabel("FieldNo");
  labSIZE = infoLabel("Size");
  labRecno = infoLabel("Recno");
  labRSize = infoLabel("RecordSize");
  h->addWidget(new QLabel(u("註："), info));
  edtTEXT = coloredEdit(info, kAqua, true);
  h->addWidget(edtTEXT, 1);
  outer->addWidget(info);

  ListBox1 = new QListWidget(central);
  // The height is fixed at 16 * 3 + 4 = 52 pixels, so a growing log scrolls instead of taking room
  // from the grids.
  ListBox1->setFixedHeight(16 * 3 + 4);
  ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
  outer->addWidget(ListBox1);
  setCentralWidget(central);
}

// Makes one QAction for each spec, then the menus that refer to them by name. An action is
// connected to Run with its name and not to a handler, so handlers can be bound after this, and an
// action without one stays disabled.
void TFMDBSCOPE::buildActions() {
  for (const ActionSpec& spec : ScopeActionSpecs()) {
    auto* a = new QAction(u(spec.caption), this);
    a->setObjectName(QString::fromLatin1(spec.name));
    if (!spec.key.isEmpty()) {
      a->setShortcut(spec.key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
    if (*spec.hint) a->setToolTip(u(spec.hint));
    a->setCheckable(spec.checkable);
    const QString name = QString::fromLatin1(spec.name);
    connect(a, &QAction::triggered, this, [this, name] { Run(name); });
    // A shortcut works only while its action belongs to a widget; adding each one to the window
    // covers those that appear in no menu.
    addAction(a);
    Actions.insert(name, a);
  }
  // The menus find their actions by name, and a name absent from the specs would yield a null
  // pointer. A new menu entry therefore needs its spec as well. The name "-" stands for a
  // separator.
  for (const MenuSpec& menu : ScopeMainMenu()) {
    QMenu* m = menuBar()->addMenu(u(menu.caption));
    for (const char* name : menu.actions) {
      if (QString::fromLatin1(name) == QLatin1String("-"))
        m->addSeparator();
      else
        m->addAction(Actions.value(QString::fromLatin1(name)));
    }
    // Rules depend on the current record and marks, which can change without an action being run,
    // so the states are worked out again just before a menu shows.
    connect(m, &QMenu::aboutToShow, this, &TFMDBSCOPE::UpdateActions);
  }
  W1 = menuBar()->addMenu(u("視窗"));
  // The numbers cross over: PopupMenu1 belongs to DBGrid2 and PopupMenu2 to DBGrid1.
  PopupMenu1 = new QMenu(this);
  for (const char* name : ScopeGridMenu()) PopupMenu1->addAction(Actions.value(name));
  PopupMenu2 = new QMenu(this);
  for (const char* name : ScopeKeyGridMenu()) PopupMenu2->addAction(Actions.value(name));
  connect(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    UpdateActions();
    PopupMenu1->popup(DBGrid2->viewport()->mapToGlobal(p));
  });
  connect(DBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    UpdateActions();
    PopupMenu2->popup(DBGrid1->viewport()->mapToGlobal(p));
  });
  Bind(QStringLiteral("FileExit1"), [this] { close(); });
  // F2 runs the last action again.
  auto* repeat = new QAction(this);
  repeat->setShortcut(QKeySequence(Qt::Key_F2));
  // The repeat action is not in Actions and never becomes the last action itself. Run checks the
  // rule again, so a repeat that is no longer allowed does nothing. A held mouse button blocks it,
  // so it cannot cut into a drag.
  connect(repeat, &QAction::triggered, this, [this] {
    if (!lastAction_.isEmpty() && QApplication::mouseButtons() == Qt::NoButton) Run(lastAction_);
  });
  addAction(repeat);
  // The window sees Esc before its controls: it closes the window, also
  // from a cell being typed (the close posts or cancels that record).
  qApp->installEventFilter(this);
}

// Binding a name a second time replaces its handler. The action's enabled state follows at the
// next UpdateActions.
void TFMDBSCOPE::Bind(const QString& name, std::function<void()> handler) {
  Handlers.insert(name, std::move(handler));
}

// Returns true when the work ran to its end. A std::exception is logged and answered with false;
// anything else thrown passes through to the caller.
bool TFMDBSCOPE::guarded(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    // A message ending in "(50)" gets a readable sentence in front, with the engine's own text
    // kept in parentheses behind it.
    QString text = QString::fromUtf8(e.what());
    // A record another user holds: the engine's attempts have run out.
    if (text.endsWith(QStringLiteral("(50)")))
      text = u("記錄被其他使用者鎖定中，請稍後再試。") + QStringLiteral(" (") + text +
             QLatin1Char(')');
    Log.Add(text, ScopeLog::Red);
  }
  // A failure must not leave the table in an edit or insert state. This cancels whatever edit is
  // pending, including one begun before the work ran, so its unsaved values are lost. An error
  // from Cancel is swallowed, since the first one is already logged.
  if (Scope.IsOpen() && Scope.Table.State() != ds::DataSetState::Browse) {
    try {
      Scope.Table.Cancel();
    } catch (...) {
    }
  }
  return false;
}

// The states are refreshed first because the action may have been enabled under conditions that
// have changed since. A refused action leaves lastAction_ as it was.
void TFMDBSCOPE::Run(const QString& name) {
  UpdateActions();
  QAction* a = Actions.value(name);
  const auto handler = Handlers.find(name);
  if (a == nullptr || !a->isEnabled() || handler == Handlers.end()) return;
  // Noted before the work, so an action that fails can be repeated with F2.
  lastAction_ = name;
  // A copy is run, so the function stays alive even if its handler is rebound meanwhile.
  const auto work = handler.value();
  guarded(work);
  UpdateActions();
}

// Tells whether the present state allows an action. Most cases test for an open table first, so
// that fields, marks and record numbers are asked for only when there is one.
bool TFMDBSCOPE::rule(ActionRule r) {
  const bool open = Scope.IsOpen();
  switch (r) {
    case ActionRule::Always:
      return true;
    case ActionRule::Open:
      return open;
    case ActionRule::Writable:
      return Scope.Writable();
    case ActionRule::IndexChosen:
      return open && Scope.SelectedEntry() >= 0;
    case ActionRule::Marks:
      return open && Scope.HasMarks();
    case ActionRule::BeginMark:
      return open && Scope.HasBegin();
    case ActionRule::EndMark:
      return open && Scope.HasEnd();
    case ActionRule::ModTimeField:
      return open && Stamps.HasModTime();
    // The selected field of DBGrid2 must be a string of size 16 exactly; with no table or no
    // selected field the answer is no.
    case ActionRule::StampField: {
      ds::Field* f = open ? Scope.Table.FindField(SelectedField()) : nullptr;
      return f != nullptr && f->DataType() == ds::FieldType::String && f->Size() == 16;
    }
    case ActionRule::Reindexable:
      return Scope.Writable() && !Scope.TagNames().isEmpty();
    case ActionRule::Record:
      // The last record is one too: Last() leaves the dataset at its end.
      return open && Scope.PhysicalRecNo() > 0;
    case ActionRule::WritableRecord:
      return Scope.Writable() && rule(ActionRule::Record);
    case ActionRule::CopySource:
      return Copies.HasSource() && rule(ActionRule::WritableRecord);
    // With the focus in a grid, that grid's own column choice decides, and an empty one disables
    // the action. With the focus elsewhere the state of A_COPYCHO is borrowed, which is the one
    // last set: it is from the same pass of UpdateActions only if that action's spec comes
    // earlier.
    case ActionRule::FieldChoice: {
      const QStringList* choice = focusedFieldChoice();
      if (choice == nullptr) return open && Actions.value(QStringLiteral("A_COPYCHO"))->isEnabled();
      return open && !choice->isEmpty();
    }
  }
  return false;
}

// An action is enabled when it has a handler and its rule holds. The two buttons copy the state of
// their actions, so they must be set after the loop.
void TFMDBSCOPE::UpdateActions() {
  for (const ActionSpec& spec : ScopeActionSpecs()) {
    const QString name = QString::fromLatin1(spec.name);
    Actions.value(name)->setEnabled(Handlers.contains(name) && rule(spec.rule));
  }
  // setChecked does not emit triggered, so showing the marks does not run their handlers.
  Actions.value(QStringLiteral("A_RECNOTXT_BEG"))->setChecked(Scope.HasBegin());
  Actions.value(QStringLiteral("A_RECNOTXT_END"))->setChecked(Scope.HasEnd());
  btnCLOSE->setEnabled(Actions.value(QStringLiteral("A_CLOSE"))->isEnabled());
  btnREOPEN->setEnabled(Actions.value(QStringLiteral("A_REOPEN"))->isEnabled());
}

// Sees the events of the whole application, hence the narrow test. A dialog is a window of its own
// and keeps its Esc, an open popup menu uses Esc to close itself, and Esc with a modifier passes
// through.
bool TFMDBSCOPE::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget != nullptr &&
        widget->window() == this && QApplication::activePopupWidget() == nullptr) {
      close();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Cell editors are committed first, because that can put the table into an edit state or change
// the record, which the next step then posts or cancels. If the post fails, guarded logs it and
// cancels the record, and the window still closes.
void TFMDBSCOPE::closeEvent(QCloseEvent* event) {
  for (grid::DataGrid* grid : {DBGrid1, DBGrid2})
    if (grid->Editing()) guarded([grid] { grid->CommitEdit(); });
  if (Scope.IsOpen() && Scope.Table.State() != ds::DataSetState::Browse) {
    // Closing is never refused: a changed record is kept, an unchanged one dropped.
    guarded([this] {
      if (Scope.Table.Modified())
        Scope.Table.Post();
      else
        Scope.Table.Cancel();
    });
  }
  WriteModTime();
  event->accept();
}

// Rebuilds the whole list on each change. clear() deletes the old items, and a new item given
// ListBox1 as parent adds itself to it. Scrolling down keeps the newest line in view.
void TFMDBSCOPE::refreshLog() {
  ListBox1->clear();
  for (const LogLine& line : Log.Lines()) {
    auto* item = new QListWidgetItem(line.text, ListBox1);
    item->setForeground(line.color);
  }
  ListBox1->scrollToBottom();
}

}  // namespace dbscope
