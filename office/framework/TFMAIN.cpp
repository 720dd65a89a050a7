/*
 * Builds the main window's menus from a static table and opens the business windows they name. A
 * triggered action passes its name to ShowWindow, which finds the factory under that name, wraps
 * the widget it makes in an MDI child and remembers the child in instances_. A second trigger
 * brings that child forward instead of making another. The factory is looked up at the trigger, so
 * it may be registered after the constructor has run.
 */
#include "framework/TFMAIN.h"

#include <QAction>
#include <QMenuBar>
#include <QStatusBar>

namespace framework {

const std::vector<TFMAIN::MenuItem>& TFMAIN::MenuItems() {
  static const std::vector<MenuItem> items{
      {"資料建檔", "SYS_MAST", "系統參數設定"},    {"資料建檔", "EMP_MAST", "工作人員資料"},
      {"資料建檔", "SES_MAST", "法會設定作業"},    {"資料建檔", "FLO_MAST", "信徒基本資料"},
      {"例行作業", "REG_MAST", "法會報名登錄"},    {"列印作業", "EVE_PRNT", "郵寄信封列印"},
      {"列印作業", "MEB_PRNT", "報名單列印"},      {"列印作業", "REG_PRNT", "疏文名單列印"},
      {"列印作業", "REC_PRNT", "法會報名收據列印"}};
  return items;
}

TFMAIN::TFMAIN(const QString& cusStr, const QString& elsVer, const QString& priVer, QWidget* parent)
    : TFBaseForm4(parent), labCusStr_(new QLabel(cusStr, this)) {
  setObjectName(QStringLiteral("FMAIN"));
  setWindowTitle(Caption());
  labVersion()->setText(elsVer + QStringLiteral("-") + priVer);
  MdiArea()->setBackground(QColor(0xf2, 0xe8, 0xd5));
  labCusStr_->setObjectName(QStringLiteral("labCusStr"));
  QFont big(QStringLiteral("標楷體"));
  big.setPixelSize(20);
  labCusStr_->setFont(big);
  // After the version line, in the status bar: never over a child.
  statusBar()->addPermanentWidget(labCusStr_);
  QMap<QString, QMenu*> menus;
  for (const MenuItem& item : MenuItems()) {
    const QString menuName = QString::fromUtf8(item.menu);
    // A menu is made at its first item and shared by later rows with the same text: the nine rows
    // give three menus, in table order before the windows menu.
    if (!menus.contains(menuName)) {
      auto* menu = new QMenu(menuName, this);
      menuBar()->insertMenu(N_WINDOWS()->menuAction(), menu);
      menus.insert(menuName, menu);
    }
    const QString name = QString::fromLatin1(item.name);
    QAction* action = menus[menuName]->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(QStringLiteral("A_") + name);
    connect(action, &QAction::triggered, this, [this, name] { ShowWindow(name); });
  }
}

QString TFMAIN::Caption() {
  return QStringLiteral("松濤寺廟管理系統");
}

void TFMAIN::SetWindowFactory(const QString& name, WindowFactory factory) {
  factories_.insert(name, std::move(factory));
}

QMdiSubWindow* TFMAIN::Instance(const QString& name) const {
  // The map holds QPointers, so a name never opened and a child already deleted both read as null,
  // and no entry has to be removed on close.
  QMdiSubWindow* w = instances_.value(name);
  // A closed child waits for its deferred deletion: it is no instance.
  return w != nullptr && !w->isHidden() ? w : nullptr;
}

void TFMAIN::ShowWindow(const QString& name) {
  if (QMdiSubWindow* open = Instance(name)) {
    open->showNormal();
    MdiArea()->setActiveSubWindow(open);
    open->raise();
    return;
  }
  const auto factory = factories_.find(name);
  if (factory == factories_.end()) return;  // the business window is not built yet
  QWidget* window = (*factory)(*this);
  window->setObjectName(name);
  window->setAttribute(Qt::WA_DeleteOnClose);
  QMdiSubWindow* sub = MdiArea()->addSubWindow(window);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // However the window goes, its child window goes with it: no empty frame stays.
  connect(window, &QObject::destroyed, sub, &QWidget::close, Qt::QueuedConnection);
  // Replaces the entry of a closed child that may still await deletion.
  instances_.insert(name, sub);
  WindowCascade1()->setEnabled(true);
  sub->show();
  // Laid out now: the size that shows every control, within the frame.
  const QRect area = MdiArea()->viewport()->rect();
  // The size is capped to the area first, so shifting back from the right or bottom edge cannot
  // push the child past the left or top. In an area 800 wide, a child 300 wide at x 600 ends at
  // 899; its right edge moves to 799 and its left to 500.
  QRect place(sub->pos(), sub->sizeHint().boundedTo(area.size()));
  if (place.right() > area.right()) place.moveRight(area.right());
  if (place.bottom() > area.bottom()) place.moveBottom(area.bottom());
  sub->setGeometry(place);
}

}  // namespace framework
