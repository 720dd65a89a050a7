/*
 * Builds the tool bar buttons from the window's actions and, for windows that ask for it, a browse
 * grid beside an edit panel. A derived window calls MakeBrowseSide for the widgets and
 * SetEditPanel to name the panel whose input method is kept. From then on ModeChanged locks the
 * grid outside browse mode, and a watch on the application's focus changes calls EditPanelExit and
 * EditPanelEnter. Both the grid and the panel are optional, and the code that uses them allows for
 * null.
 */
#include "framework/TFBaseForm0.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "framework/DeletedRowsStruckOut.h"
#include "framework/TagPosition.h"
#include "framework/ToolButtonPictures.h"
#include "inputmethod/PanelImeMemory.h"
#include "inputmethod/SwitcherChoice.h"

namespace framework {

TFBaseForm0::TFBaseForm0(RecordWindowServices services, ime::InputMethodSwitcher* switcher,
                         QWidget* parent)
    : TFBaseForm7(std::move(services), parent), switcher_(switcher) {
  setWindowTitle(QStringLiteral("FBaseForm0"));
  SetDesignSize(width(), 506);
  makeToolButtons();
}

TFBaseForm0::~TFBaseForm0() {
  // The controls go after this part of the window: their focus changes are none of its business.
  QObject::disconnect(focusWatch_);
  // The grid is a child widget and outlives the data source it shows.
  if (browseGrid_) browseGrid_->SetDataSource(nullptr);
}

void TFBaseForm0::makeToolButtons() {
  struct Button {
    const char* name;
    wdg::Action* action;
    int left;
  };
  // Each row gives a button's object name, its action and its left edge in pixels; the order here
  // is the order of ToolButtons.
  const Button buttons[] = {
      {"btnEXIT", A_EXIT, 2}, {"btnADD", A_ADD, 32},          {"btnINQ", A_INQ, 63},
      {"btnMOD", A_MOD, 94},  {"btnDEL", A_DEL, 125},         {"btnCPY", A_CPY, 157},
      {"btnCHG", A_CHG, 188}, {"btnHED", A_HED, 219},         {"btnTAL", A_TAL, 251},
      {"btnUPK", A_UPK, 282}, {"btnDNK", A_DNK, 313},         {"btnPUK", A_PUK, 346},
      {"btnPDN", A_PDN, 378}, {"btnREFRESH", A_REFRESH, 409}, {"btnPRN", A_PRN, 441},
      {"btnWRT", A_WRT, 471}, {"btnLST", A_LST, 501},         {"btnELSINQ", A_ELSINQ, 533},
      {"btnADM", A_ADM, 565}, {"btnBROWSE", A_BROWSE, 597},
  };
  for (const Button& b : buttons) {
    wdg::Action* action = b.action;
    action->setIcon(ToolButtonPicture(action->objectName()));
    auto* button = new QToolButton(MasterToolbar);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setDefaultAction(action);  // click, picture, hint as tool tip, enabled
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setGeometry(b.left, 2, 31, 21);
    button->setVisible(action->isVisible());
    // A tool button takes its enabled state from its default action but not its visibility, so
    // that is followed by hand. With the button as context, the connection ends when the button is
    // destroyed.
    connect(action, &QAction::changed, button,
            [button, action] { button->setVisible(action->isVisible()); });
    ToolButtons.push_back(button);
  }
  LayoutToolbar();
}

// Meant to be called once per window: ClientArea can hold one layout, and browseGrid_ remembers a
// single grid.
TFBaseForm0::BrowseSide TFBaseForm0::MakeBrowseSide(int gridPanelWidth) {
  auto* layout = new QHBoxLayout(ClientArea);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* splitter = new QSplitter(Qt::Horizontal, ClientArea);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  splitter->setHandleWidth(5);
  splitter->setChildrenCollapsible(false);
  splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: #008080; }"));
  layout->addWidget(splitter);

  auto* panel1 = new QWidget(splitter);
  panel1->setObjectName(QStringLiteral("Panel1"));
  auto* gridLayout = new QVBoxLayout(panel1);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  auto* grid = new grid::DataGrid(panel1);
  grid->setObjectName(QStringLiteral("DBGrid1"));
  grid->SetReadOnly(true);
  grid->SetTitles(true);
  grid->SetIndicator(true);
  QFont titleFont(QStringLiteral("細明體"));
  titleFont.setPixelSize(13);
  grid->horizontalHeader()->setFont(titleFont);
  grid->Model().SetPositioner(TagPosition(cb4View));  // far rows of a large table
  grid->SetDataSource(&dsCb4View);
  grid->SetDrawCellHook(DeletedRowsStruckOut(cb4View));
  connect(grid, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
  gridLayout->addWidget(grid);
  browseGrid_ = grid;

  auto* panel2 = new QWidget(splitter);
  panel2->setObjectName(QStringLiteral("Panel2"));
  splitter->addWidget(panel1);
  splitter->addWidget(panel2);
  // Extra width goes to the edit panel when the window grows; the grid side keeps its size.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  // The 5 is the handle width set above: a window 800 wide with a 300 grid panel leaves 495. The
  // max keeps the size positive when the window is narrower than the grid panel.
  splitter->setSizes({gridPanelWidth, std::max(1, width() - gridPanelWidth - 5)});
  return {panel1, grid, splitter, panel2};
}

void TFBaseForm0::ModeChanged(int previous) {
  TFBaseForm7::ModeChanged(previous);
  // The grid moves the record: it may not while the window edits one.
  if (browseGrid_) {
    browseGrid_->setEnabled(Mode() == Browse);
    browseGrid_->viewport()->update();
  }
}

void TFBaseForm0::DBGrid1DblClick() {
  Guarded([this] {
    // Calls the handler directly instead of triggering the action, so the Tag is the one condition
    // tested here. Guarded wraps both the test and the call.
    if (A_MOD->Tag != 3) A_MODExecute();
  });
}

void TFBaseForm0::SetEditPanel(QWidget* panel) {
  editPanel_ = panel;
  // A window losing the activation is no move out of the panel: the focus
  // comes back to the same edit.
  QObject::disconnect(focusWatch_);
  // The old watch is dropped first, so calling this again does not make each focus change count
  // twice. Moves between two edits of the panel, or between two widgets outside it, call neither
  // handler.
  focusWatch_ =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old == nullptr || now == nullptr) return;
        const bool wasIn = inEditPanel(old);
        const bool isIn = inEditPanel(now);
        if (wasIn && !isIn)
          EditPanelExit();
        else if (!wasIn && isIn)
          EditPanelEnter();
      });
}

bool TFBaseForm0::inEditPanel(const QWidget* w) const {
  // isAncestorOf is false for the panel itself, hence the separate comparison. It also stops at
  // window borders, so a child that is a window of its own counts as outside.
  return editPanel_ != nullptr && w != nullptr && (w == editPanel_ || editPanel_->isAncestorOf(w));
}

// The program's switcher is asked for at each use instead of being stored, so building the window
// does not need it.
ime::InputMethodSwitcher& TFBaseForm0::switcher() {
  return switcher_ ? *switcher_ : ime::ProgramSwitcher();
}

void TFBaseForm0::EditPanelExit() {
  // The PanelImeMemory object lasts for this one call, so whatever Enter needs later has to be
  // kept outside it.
  ime::PanelImeMemory(switcher()).Exit();
}

void TFBaseForm0::EditPanelEnter() {
  ime::PanelImeMemory(switcher()).Enter();
}

}  // namespace framework
