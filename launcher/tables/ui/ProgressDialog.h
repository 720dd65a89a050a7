#pragma once
#include <QDialog>
#include <QPointer>

#include "launcher/tables/Progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace launcher {

// The launcher's modeless progress window: a job line, a bar, a percentage
// and 取消. It disables the window that started the job while it exists;
// every update first lets pending events through so that 取消 works while
// the job runs on the user-interface thread.
class CProgressDlg : public QDialog, public Progress {
  Q_OBJECT

 public:
  // Caption string id; 0 gives the default.
  explicit CProgressDlg(int captionId = 0);
  ~CProgressDlg() override;

  // Disables the owner (the parent's window) when it is enabled, then shows.
  bool Create(QWidget* parent);

  void setText(const std::string& utf8) override;
  void setRange(int lower, int upper) override;
  // The 16-bit range of the transfer jobs.
  void setRange16(short lower, short upper) { setRange(lower, upper); }
  void setStep(int step) override;
  int setPos(int position) override;
  int stepIt() override;
  int takeCancel() override;
  void flash(int n) override;

  QString percentText() const;
  QString jobText() const;

 protected:
  // 取消, Esc and the close box only set the cancel flag.
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void pumpPending();
  void showPercent(int position);

  QProgressBar* bar_;
  QLabel* percent_;
  QLabel* text_;
  QPushButton* cancelButton_;
  int lower_ = 0;
  int upper_ = 101;
  int step_ = 10;
  int cancel_ = 0;
  QPointer<QWidget> owner_;
  bool disabledOwner_ = false;
};

// Makes the progress windows of jobs started from that window.
ProgressMaker progressWindows(QWidget* owner);

}  // namespace launcher
