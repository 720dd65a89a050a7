/*
 * Runs the multiple-document frame around the child windows. Activating a child swaps its menu
 * into the menu bar, and opening the window menu rebuilds the list of children from mdi_. Closing
 * the frame asks first where needed, then closes the children and goes through only if none is
 * left. Errors passed to ShowError stay on the status line until the next text replaces them.
 */
#include "framework/TFBaseForm4.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace framework {

namespace {

QFont versionFont() {
  QFont f(QStringLiteral("新細明體"));
  f.setPixelSize(13);
  return f;
}

}  // namespace

TFBaseForm4::TFBaseForm4(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
  setCentralWidget(mdi_);
  resize(638, 425);

  cascade_ = new QAction(QStringLiteral("(&C)梯形排列"), this);
  cascade_->setObjectName(QStringLiteral("WindowCascade1"));
  cascade_->setToolTip(QStringLiteral("Cascade"));
  cascade_->setEnabled(false);
  connect(cascade_, &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
  exit_ = new QAction(QStringLiteral("脫離"), this);
  exit_->setObjectName(QStringLiteral("FileExit1"));
  exit_->setToolTip(QStringLiteral("關閉所有視窗，脫離本系統。"));
  connect(exit_, &QAction::triggered, this, &QWidget::close);

  file_ = menuBar()->addMenu(QStringLiteral("&File"));
  file_->setObjectName(QStringLiteral("N_FILE"));
  file_->addAction(exit_);
  windows_ = menuBar()->addMenu(QStringLiteral("視窗"));
  windows_->setObjectName(QStringLiteral("N_WINDOWS"));
  windows_->addAction(cascade_);
  connect(windows_, &QMenu::aboutToShow, this, &TFBaseForm4::N_WINDOWSClick);
  // Qt also sends this signal with a null child when no child is active any more; mergeChildMenu
  // then takes the last merged menu out.
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
    cascade_->setEnabled(!mdi_->subWindowList().isEmpty());
    mergeChildMenu(child);
  });

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StatusLine"));
  status_->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
  statusBar()->addWidget(status_, 1);
  // The version line sits in the status bar: over the children's area it
  // would hide a maximized child's tool bar.
  auto* label1 = new QLabel(QStringLiteral("版次"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  label1->setFont(versionFont());
  labVersion_ = new QLabel(this);
  labVersion_->setObjectName(QStringLiteral("labVersion"));
  labVersion_->setFont(versionFont());
  statusBar()->addPermanentWidget(label1);
  statusBar()->addPermanentWidget(labVersion_);
}

TFBaseForm4::~TFBaseForm4() {
  // The children go after this part of the frame: their activations are
  // none of its business any more.
  disconnect(mdi_, nullptr, this, nullptr);
}

// A child without the property yields null, which removes the previous child's menu and adds none.
// merged_ is a QPointer, so a menu destroyed with its child reads as null here and is not touched
// again.
void TFBaseForm4::mergeChildMenu(QMdiSubWindow* child) {
  QMenu* menu = nullptr;
  if (child != nullptr && child->widget() != nullptr)
    menu = child->widget()->property("MergedMenu").value<QMenu*>();
  if (menu == merged_) return;
  if (merged_) menuBar()->removeAction(merged_->menuAction());
  merged_ = menu;
  if (menu) menuBar()->addAction(menu->menuAction());
}

void TFBaseForm4::ShowError(const QString& text) {
  status_->setText(text);
  QApplication::beep();
}

QString TFBaseForm4::StatusText() const {
  return status_->text();
}

// Everything after the cascade entry is thrown away and built anew. With cascade, a separator and
// two children, the loop starts at index 1 and removes three entries.
void TFBaseForm4::N_WINDOWSClick() {
  // The list is a copy, so removing actions from the menu does not shift the indexes of the loop.
  const QList<QAction*> items = windows_->actions();
  for (int i = static_cast<int>(items.indexOf(cascade_)) + 1; i < items.size(); ++i) {
    windows_->removeAction(items[i]);
    // Only entries the menu itself owns are deleted; an action that belongs to another object is
    // merely taken out.
    if (items[i]->parent() == windows_) items[i]->deleteLater();
  }
  const QList<QMdiSubWindow*> children = mdi_->subWindowList(QMdiArea::CreationOrder);
  cascade_->setEnabled(!children.isEmpty());
  if (children.isEmpty()) return;
  windows_->addSeparator();
  for (QMdiSubWindow* child : children) {
    QAction* item = windows_->addAction(child->windowTitle());
    const QString name = child->widget() ? child->widget()->objectName() : QString();
    // A child opened by an action of the frame is brought back by it.
    if (QAction* action = findChild<QAction*>(QStringLiteral("A_") + name);
        action && !name.isEmpty())
      connect(item, &QAction::triggered, action, &QAction::trigger);
  }
}

// Answering no leaves every child untouched, because the question comes before the first close.
void TFBaseForm4::closeEvent(QCloseEvent* event) {
  const bool anyOpen = !mdi_->subWindowList().isEmpty();
  if (codePage936 || anyOpen) {
    const QString text =
        (codePage936 ? QStringLiteral("是否确定脱离？【") : QStringLiteral("是否確定脫離？【")) +
        windowTitle() + QStringLiteral("】");
    if (!question(this, text)) {
      event->ignore();
      return;
    }
  }
  const QList<QMdiSubWindow*> children = mdi_->subWindowList(QMdiArea::CreationOrder);
  // Children close in reverse order of creation, so a window opened from an earlier one goes
  // before it.
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->close();
  // A closed child may still be waiting for its deferred deletion. It is carried out now,
  // otherwise the check below would count that child as one that refused.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  if (!mdi_->subWindowList().isEmpty()) {
    event->ignore();  // a child refused to close
    return;
  }
  event->accept();
}

}  // namespace framework
