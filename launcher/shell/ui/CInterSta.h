#pragma once
#include <QDialog>
#include <QPointer>
#include <chrono>
#include <memory>
#include <string>

#include "launcher/shell/net/NetWait.h"

class QLabel;

namespace launcher {

// The network status window: a title line, one status line and 取消. Like
// the progress window it disables its owner while it is open and is polled
// by the waiting code.
class CInterSta : public QDialog {
  Q_OBJECT

 public:
  // The caption is always "資料處理中...", whatever id is given.
  explicit CInterSta(int captionId = 0);
  ~CInterSta() override;

  bool Create(QWidget* owner);
  void SetText(const QString& text);
  void SetTitle(const QString& text);
  // Lets pending events through, then the 取消 since the last call.
  int TakeCancel();
  // Enables the owner again when this window disabled it, then closes.
  void DestroyWindow();

  QString text() const;
  QString title() const;

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* title_;
  QLabel* status_;
  int cancel_ = 0;
  QPointer<QWidget> owner_;
  bool disabledOwner_ = false;
};

// The launcher's watch of a network wait: the status window appears after
// two seconds over the owner and takes 取消; a time-out is shown for a
// moment before the wait gives up.
class StatusWatch : public WaitWatch {
 public:
  explicit StatusWatch(QWidget* owner,
                       std::chrono::milliseconds holdLate = std::chrono::seconds(3));
  ~StatusWatch() override;

  void setTitle(const std::string& utf8) override;
  bool poll(std::chrono::milliseconds waited, const std::string& utf8) override;
  void timedOut(const std::string& utf8) override;
  void done() override;

  CInterSta* window() const { return window_.get(); }

 private:
  void open(const std::string& utf8);

  QPointer<QWidget> owner_;
  std::chrono::milliseconds holdLate_;
  QString title_;
  std::unique_ptr<CInterSta> window_;
};

}  // namespace launcher
