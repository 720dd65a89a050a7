#pragma once
#include <QDialog>

#include "launcher/shell/SupportActions.h"
#include "launcher/shell/ui/CInterSta.h"

namespace launcher {

// "連線及更版": download of the update program, its start (after which the
// launcher ends) and the pack-and-send of the data files.
class SupportDlg : public QDialog {
  Q_OBJECT

 public:
  enum : int { kDownload = 1004, kRunSetup = 1005, kSendData = 1006, kLeave = 1 };

  // The context's watch and progress windows are the dialog's own.
  SupportDlg(SupportContext context, QWidget* parent = nullptr);

  QPushButton* button(int id) const;
  // Set once the update program has been started: the launcher ends.
  bool setupStarted() const { return setupStarted_; }

 public slots:
  void OnDownload();
  void OnRunSetup();
  void OnSendData();

 private:
  StatusWatch watch_;
  SupportContext context_;
  bool setupStarted_ = false;
};

}  // namespace launcher
