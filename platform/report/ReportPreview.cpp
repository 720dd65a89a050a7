/*
 * Shows a laid-out document in a modal window and prints it from there. The toolbar actions move
 * the PageView, whose signal brings UpdatePageState to refresh the label and the buttons. Printing
 * runs inside the dialog's event loop, so a failure is stored, the dialog closes and Exec throws
 * it to the caller.
 */
#include "report/ReportPreview.h"

#include <QAction>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

#include "report/PageView.h"
#include "report/ReportPrinter.h"

namespace rpt {

// The document, the printer and the index are held by reference and must outlive the dialog.
ReportPreview::ReportPreview(const Document& document, ReportPrinter& printer, int& printerIndex,
                             QWidget* parent)
    : QDialog(parent),
      document_(document),
      printer_(printer),
      printerIndex_(printerIndex),
      view_(new PageView(document, this)) {
  setWindowTitle(QStringLiteral("預視列印"));
  connect(view_, &PageView::PageChanged, this, &ReportPreview::UpdatePageState);

  auto* tools = new QToolBar(this);
  first_ = tools->addAction(QStringLiteral("第一頁"), this, [this] { GoToPage(1); });
  // The page is read when the action fires; at either end UpdatePageState has disabled the action
  // that would step outside.
  previous_ =
      tools->addAction(QStringLiteral("上一頁"), this, [this] { GoToPage(CurrentPage() - 1); });
  pageLabel_ = new QLabel(this);
  tools->addWidget(pageLabel_);
  next_ = tools->addAction(QStringLiteral("下一頁"), this, [this] { GoToPage(CurrentPage() + 1); });
  last_ = tools->addAction(QStringLiteral("最後一頁"), this, [this] { GoToPage(PageCount()); });
  tools->addSeparator();
  tools->addAction(QStringLiteral("頁寬"), this,
                   [this] { view_->SetZoom(PageView::Zoom::PageWidth); });
  tools->addAction(QStringLiteral("整頁"), this,
                   [this] { view_->SetZoom(PageView::Zoom::WholePage); });
  tools->addSeparator();
  print_ = tools->addAction(QStringLiteral("列印"), this, &ReportPreview::PrintFromPreview);
  tools->addAction(QStringLiteral("關閉"), this, &QDialog::accept);
  previous_->setShortcut(QKeySequence::MoveToPreviousPage);
  next_->setShortcut(QKeySequence::MoveToNextPage);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tools);
  layout->addWidget(view_);
  // Sets the first state by hand, once the label and all the actions it touches exist.
  UpdatePageState();
}

void ReportPreview::Exec() {
  setWindowState(windowState() | Qt::WindowMaximized);
  exec();
  // The exchange empties the member before throwing, so a later Exec does not throw the same error
  // again.
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

int ReportPreview::PageCount() const {
  return view_->PageCount();
}

int ReportPreview::CurrentPage() const {
  return view_->CurrentPage();
}

void ReportPreview::GoToPage(int page) {
  view_->SetCurrentPage(page);
}

QString ReportPreview::PageText() const {
  return pageLabel_->text();
}

void ReportPreview::PrintFromPreview() {
  try {
    int index = printerIndex_;
    if (!printer_.ChoosePrinter(index, this)) return;
    // Stored before printing, so the choice remains even when Print throws.
    printerIndex_ = index;
    printer_.Print(document_, index);
    // Reached only when Print returned normally; cancelling a later printer dialog does not take
    // it back.
    printed_ = true;
  } catch (...) {
    // No exception may cross the event loop: keep it for Exec.
    error_ = std::current_exception();
    reject();
  }
}

void ReportPreview::UpdatePageState() {
  int count = PageCount();
  int current = CurrentPage();
  pageLabel_->setText(QStringLiteral(" 第 %1 頁／共 %2 頁 ").arg(current).arg(count));
  // On page 1 of 3 only next and last are enabled, on page 2 all four; a single page disables them
  // all.
  first_->setEnabled(current > 1);
  previous_->setEnabled(current > 1);
  next_->setEnabled(current < count);
  last_->setEnabled(current < count);
}

}  // namespace rpt
