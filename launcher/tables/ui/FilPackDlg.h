#pragma once
#include <QDialog>
#include <filesystem>

#include "launcher/tables/FileMaintenance.h"
#include "launcher/tables/TableRegistry.h"

class QButtonGroup;

namespace launcher {

// "檔案維護作業": the choice of job and 開始; the dialog stays open after a
// run and is left with 脫離.
class FilPackDlg : public QDialog {
  Q_OBJECT

 public:
  FilPackDlg(const TableRegistry& registry, std::filesystem::path dataDir,
             QWidget* parent = nullptr);

  MaintenanceJob selectedJob() const;
  void selectJob(MaintenanceJob job);
  // The outcome of the last run.
  const MaintenanceOutcome& lastOutcome() const { return outcome_; }

 public slots:
  void OnOK();

 private:
  const TableRegistry& registry_;
  std::filesystem::path dataDir_;
  QButtonGroup* jobs_;
  MaintenanceOutcome outcome_;
};

}  // namespace launcher
