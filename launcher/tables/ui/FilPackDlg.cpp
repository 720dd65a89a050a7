/*
 * Shows the maintenance jobs as radio buttons and runs the chosen one. The button group carries
 * the choice: each button's id is the value of its MaintenanceJob, so the job is read and set
 * through the group alone. OnOK hands that job to a FileMaintenance and keeps the outcome for
 * lastOutcome. The registry is held by reference and must outlive the dialog.
 */
#include "launcher/tables/ui/FilPackDlg.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "launcher/tables/ui/ProgressDialog.h"

namespace launcher {

FilPackDlg::FilPackDlg(const TableRegistry& registry, std::filesystem::path dataDir,
                       QWidget* parent)
    : QDialog(parent),
      registry_(registry),
      dataDir_(std::move(dataDir)),
      jobs_(new QButtonGroup(this)) {
  setWindowTitle(QStringLiteral("檔案維護作業"));
  auto* layout = new QVBoxLayout(this);
  const std::pair<MaintenanceJob, const char*> choices[] = {
      {MaintenanceJob::Upgrade, "1.更版作業"},
      {MaintenanceJob::UpgradeAndReindex, "2.更版及重建索引"},
      {MaintenanceJob::Reindex, "3.重建索引"},
      {MaintenanceJob::CheckIndexes, "4.純化索引"}};
  for (const auto& [job, caption] : choices) {
    auto* radio = new QRadioButton(QString::fromUtf8(caption), this);
    jobs_->addButton(radio, static_cast<int>(job));
    layout->addWidget(radio);
  }
  // One job is checked from the start; without it checkedId would return -1, which stands for no
  // button.
  jobs_->button(static_cast<int>(MaintenanceJob::Upgrade))->setChecked(true);
  layout->addWidget(new QLabel(QStringLiteral("※請在主電腦進行本作業。"), this));
  auto* buttons = new QHBoxLayout;
  auto* start = new QPushButton(QStringLiteral("開始"), this);
  auto* leave = new QPushButton(QStringLiteral("脫離"), this);
  start->setDefault(true);
  buttons->addWidget(start);
  buttons->addWidget(leave);
  layout->addLayout(buttons);
  connect(start, &QPushButton::clicked, this, &FilPackDlg::OnOK);
  connect(leave, &QPushButton::clicked, this, &QDialog::reject);
}

MaintenanceJob FilPackDlg::selectedJob() const {
  return static_cast<MaintenanceJob>(jobs_->checkedId());
}

void FilPackDlg::selectJob(MaintenanceJob job) {
  jobs_->button(static_cast<int>(job))->setChecked(true);
}

void FilPackDlg::OnOK() {
  // Each click makes a new run. Its progress windows get this dialog as owner and disable it while
  // they exist, so the start button cannot begin a second job meanwhile.
  FileMaintenance run(registry_, dataDir_, progressWindows(this));
  outcome_ = run.run(selectedJob());
}

}  // namespace launcher
