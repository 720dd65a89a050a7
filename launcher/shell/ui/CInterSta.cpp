/*
 * Shows the state of a network wait in a window that never runs a loop of its own: the waiting
 * code polls it, and a cancel is only a flag until TakeCancel() collects it. StatusWatch creates
 * the window late, on a long wait or a time-out, and destroys it in done(). While it is open the
 * owner is disabled, and closing gives the owner back its input.
 */
#include "launcher/shell/ui/CInterSta.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "launcher/tables/Progress.h"
#include "launcher/tables/ProgressPercent.h"

namespace launcher {

CInterSta::CInterSta(int captionId) : title_(new QLabel(this)), status_(new QLabel(this)) {
  (void)captionId;
  setWindowTitle(QString::fromStdString(captionText(kCaptionDefault)));
  title_->setAlignment(Qt::AlignCenter);
  status_->setAlignment(Qt::AlignCenter);
  status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  status_->setMinimumWidth(260);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  cancel->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title_);
  layout->addWidget(status_);
  layout->addWidget(cancel, 0, Qt::AlignHCenter);
  connect(cancel, &QPushButton::clicked, this, &CInterSta::reject);
}

CInterSta::~CInterSta() {
  DestroyWindow();
}

bool CInterSta::Create(QWidget* owner) {
  QWidget* top = owner ? owner->window() : nullptr;
  // An owner that is already disabled is left alone, since closing this window would otherwise
  // enable it too early.
  if (top && top->isEnabled()) {
    top->setEnabled(false);
    owner_ = top;
    disabledOwner_ = true;
  }
  // Not a child of the owner, which would disable it with the owner.
  show();
  return true;
}

void CInterSta::DestroyWindow() {
  // The owner may have been deleted meanwhile, which clears the QPointer. The flag is dropped
  // next, so a second call, such as the destructor's, does not enable it again.
  if (disabledOwner_ && owner_) owner_->setEnabled(true);
  disabledOwner_ = false;
  hide();
}

void CInterSta::SetText(const QString& text) {
  status_->setText(text);
}

void CInterSta::SetTitle(const QString& text) {
  title_->setText(text);
}

QString CInterSta::text() const {
  return status_->text();
}

QString CInterSta::title() const {
  return title_->text();
}

int CInterSta::TakeCancel() {
  // A click on the button is still waiting in the queue, so events must run before the flag is
  // read.
  if (isVisible()) QCoreApplication::processEvents();
  const int c = cancel_;
  // Cleared on reading, so one click is reported once.
  cancel_ = 0;
  return c;
}

void CInterSta::reject() {
  // The base class is not called, as it would hide the window; Escape also ends up here and counts
  // as a cancel.
  cancel_ = 1;
}

void CInterSta::closeEvent(QCloseEvent* event) {
  cancel_ = 1;
  // The window stays until the waiting code has taken the cancel and ended the wait.
  event->ignore();
}

StatusWatch::StatusWatch(QWidget* owner, std::chrono::milliseconds holdLate)
    : owner_(owner), holdLate_(holdLate) {}

StatusWatch::~StatusWatch() = default;

void StatusWatch::setTitle(const std::string& utf8) {
  title_ = QString::fromStdString(utf8);
}

void StatusWatch::open(const std::string& utf8) {
  if (!window_) {
    window_ = std::make_unique<CInterSta>();
    window_->Create(owner_);
    // The title is set only at opening; a later setTitle() shows in the next window.
    window_->SetTitle(title_);
  }
  window_->SetText(QString::fromStdString(utf8));
}

bool StatusWatch::poll(std::chrono::milliseconds waited, const std::string& utf8) {
  if (!window_ && waited >= NetWaiter::kShowAfter) open(utf8);
  if (window_) return window_->TakeCancel() != 0;
  // The screen keeps painting before the window appears, but takes no
  // input: a second click must not start a second job inside this one.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return false;
}

void StatusWatch::timedOut(const std::string& utf8) {
  // A time-out below two seconds comes before any window was shown, so one is opened here for the
  // message.
  open(utf8);
  QEventLoop hold;
  QTimer::singleShot(holdLate_, &hold, &QEventLoop::quit);
  hold.exec();
}

void StatusWatch::done() {
  // The window's destructor enables the owner again, and the next long wait builds a new one.
  window_.reset();
}

}  // namespace launcher
