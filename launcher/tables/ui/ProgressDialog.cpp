/*
 * Shows the progress of a job that runs on the same thread as the window. The job keeps the event
 * loop from running, so setPos, stepIt and takeCancel process pending events before they do their
 * work. A cancel click, Esc or the close box then sets cancel_, which the job collects with
 * takeCancel. Create shows the window and disables the owner; the destructor enables it again.
 */
#include "launcher/tables/ui/ProgressDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "launcher/tables/ProgressPercent.h"

namespace launcher {

CProgressDlg::CProgressDlg(int captionId)
    : bar_(new QProgressBar(this)),
      percent_(new QLabel(QStringLiteral(" 0 %"), this)),
      text_(new QLabel(this)),
      cancelButton_(new QPushButton(QStringLiteral("取消"), this)) {
  setWindowTitle(QString::fromStdString(captionText(captionId ? captionId : kCaptionDefault)));
  bar_->setTextVisible(false);
  bar_->setRange(lower_, upper_);
  bar_->setValue(lower_);
  cancelButton_->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addWidget(percent_, 0, Qt::AlignHCenter);
  layout->addWidget(bar_);
  layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
  connect(cancelButton_, &QPushButton::clicked, this, &CProgressDlg::reject);
}

CProgressDlg::~CProgressDlg() {
  // Also when the job ends early: the owner must not stay disabled.
  if (disabledOwner_ && owner_) owner_->setEnabled(true);
}

bool CProgressDlg::Create(QWidget* parent) {
  QWidget* owner = parent ? parent->window() : nullptr;
  // An owner that is already disabled is left alone, so the destructor does not enable a window
  // that something else disabled.
  if (owner && owner->isEnabled()) {
    owner->setEnabled(false);
    owner_ = owner;
    disabledOwner_ = true;
  }
  // Not a child of the owner, which would disable it with the owner.
  show();
  return true;
}

void CProgressDlg::setText(const std::string& utf8) {
  text_->setText(QString::fromStdString(utf8));
}

void CProgressDlg::setRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  bar_->setRange(lower, upper);
}

void CProgressDlg::setStep(int step) {
  step_ = step;
}

int CProgressDlg::setPos(int position) {
  pumpPending();
  const int previous = bar_->value();
  // QProgressBar ignores a value outside its range, so the bar then stays where it was.
  bar_->setValue(position);
  showPercent(position);
  return previous;
}

int CProgressDlg::stepIt() {
  pumpPending();
  const int previous = bar_->value();
  // With the default range 0 to 101 and step 10, a bar at 100 gives 110 and wraps to 9, while the
  // percentage is worked out from 110.
  int next = previous + step_;
  // The bar wraps past its end, as the common control does.
  if (next > upper_) next = lower_ + (next - upper_);
  bar_->setValue(next);
  showPercent(previous + step_);
  return previous;
}

int CProgressDlg::takeCancel() {
  pumpPending();
  const int c = cancel_;
  // Each cancel is reported once; later calls give 0 until the user cancels again.
  cancel_ = 0;
  return c;
}

void CProgressDlg::flash(int n) {
  (void)n;
  QApplication::alert(this);
}

QString CProgressDlg::percentText() const {
  return percent_->text();
}

QString CProgressDlg::jobText() const {
  return text_->text();
}

void CProgressDlg::reject() {
  // QDialog::reject is not called, as it would hide the window while the job still runs.
  cancel_ = 1;
}

void CProgressDlg::closeEvent(QCloseEvent* event) {
  cancel_ = 1;
  event->ignore();
}

void CProgressDlg::pumpPending() {
  QCoreApplication::processEvents();
}

void CProgressDlg::showPercent(int position) {
  const auto percent = progressPercent(lower_, upper_, position);
  if (!percent) return;
  const QString text = QString::fromStdString(launcher::percentText(*percent));
  if (percent_->text() != text) percent_->setText(text);
}

ProgressMaker progressWindows(QWidget* owner) {
  // The owner is captured as a bare pointer, so it must still exist whenever the maker is called.
  return [owner](int captionId) -> std::unique_ptr<Progress> {
    auto dlg = std::make_unique<CProgressDlg>(captionId);
    dlg->Create(owner);
    return dlg;
  };
}

}  // namespace launcher
