/*
 * Builds a fixed-size dialog of four buttons and hands three of them to free functions that share
 * one context. The fourth closes the dialog. A successful setup start closes it the same way, so
 * setupStarted() is what tells the two endings apart.
 */
#include "launcher/shell/ui/SupportDlg.h"

#include <QFontMetrics>
#include <QPushButton>

#include "launcher/tables/ui/ProgressDialog.h"

namespace launcher {

SupportDlg::SupportDlg(SupportContext context, QWidget* parent)
    : QDialog(parent), watch_(this), context_(std::move(context)) {
  // The context points at a member, so it must not be used after the dialog is gone.
  context_.watch = &watch_;
  // The job's windows hold this dialog still while they run.
  context_.progress = progressWindows(this);
  setWindowTitle(QStringLiteral("連線及更版"));
  // Dialog units of its font: a quarter of the average width, an eighth of
  // the height.
  const QFontMetrics m(font());
  const int bx = m.averageCharWidth(), by = m.height();
  // The id becomes the object name, which is what button() searches for. With an average width of
  // 8, x = 29 lands at pixel 58.
  const auto place = [&](QPushButton* b, int id, int x, int y, int w, int h) {
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    b->setGeometry(x * bx / 4, y * by / 8, w * bx / 4, h * by / 8);
    return b;
  };
  setFixedSize(186 * bx / 4, 110 * by / 8);
  auto* download = place(new QPushButton(QStringLiteral("1由Internet網站下載新版軟體"), this),
                         kDownload, 29, 16, 126, 14);
  auto* setup = place(new QPushButton(QStringLiteral("2啟動新版軟體ＳＥＴＵＰ程式"), this),
                      kRunSetup, 29, 35, 126, 14);
  auto* send = place(new QPushButton(QStringLiteral("3打包並傳送資料檔給電腦公司"), this),
                     kSendData, 29, 54, 126, 14);
  auto* leave = place(new QPushButton(QStringLiteral("脫離"), this), kLeave, 65, 79, 50, 14);
  leave->setDefault(true);
  connect(download, &QPushButton::clicked, this, &SupportDlg::OnDownload);
  connect(setup, &QPushButton::clicked, this, &SupportDlg::OnRunSetup);
  connect(send, &QPushButton::clicked, this, &SupportDlg::OnSendData);
  connect(leave, &QPushButton::clicked, this, &QDialog::accept);
}

QPushButton* SupportDlg::button(int id) const {
  return findChild<QPushButton*>(QString::number(id));
}

void SupportDlg::OnDownload() {
  launcher::OnDownload(context_);
}

void SupportDlg::OnRunSetup() {
  // The qualifier is needed because the slot hides the free function of the same name. Any result
  // but Done leaves the dialog open.
  if (launcher::OnRunSetup(context_) != SupportResult::Done) return;
  setupStarted_ = true;
  accept();
}

void SupportDlg::OnSendData() {
  launcher::OnSendData(context_);
}

}  // namespace launcher
