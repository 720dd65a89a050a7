#pragma once
// The frame: a multiple-document main window with the "&File" menu, the
// window menu that lists the open children, the version line, a status line
// for errors, and the exit question. A child with a "MergedMenu" property
// (a QMenu*) has that menu in the frame's menu bar while it is active.
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>

#include "framework/TCdate.h"
#include "framework/WindowQuestion.h"

class QAction;
class QMdiSubWindow;

namespace framework {

class TFBaseForm4 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFBaseForm4(QWidget* parent = nullptr);
  ~TFBaseForm4() override;

  QMdiArea* MdiArea() const { return mdi_; }
  TCdate& FCdate() { return fcdate_; }
  QLabel* labVersion() const { return labVersion_; }
  QMenuBar* MainMenu1() const { return menuBar(); }
  QMenu* N_FILE() const { return file_; }
  QMenu* N_WINDOWS() const { return windows_; }
  QAction* WindowCascade1() const { return cascade_; }
  QAction* FileExit1() const { return exit_; }

  // The questions are asked through this; under code page 936 the exit
  // question is in simplified characters and asked even with no child open.
  YesNoQuestion question = askYesNo;
  bool codePage936 = false;

  // An error on the status line, in red.
  void ShowError(const QString& text);
  QString StatusText() const;

  // Rebuilds the window menu (run each time it opens).
  void N_WINDOWSClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void mergeChildMenu(QMdiSubWindow* child);

  QMdiArea* mdi_;
  TCdate fcdate_;
  QLabel* labVersion_;
  QLabel* status_;
  QMenu* file_;
  QMenu* windows_;
  QAction* cascade_;
  QAction* exit_;
  QPointer<QMenu> merged_;  // the active child's menu now in the menu bar
};

}  // namespace framework
