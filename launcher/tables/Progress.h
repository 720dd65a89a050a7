#pragma once
#include <functional>
#include <memory>
#include <string>

namespace launcher {

// What a long job tells the user and asks of him between its steps. The
// launcher's progress window implements it; tests record the calls.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void setText(const std::string& utf8) = 0;
  virtual void setRange(int lower, int upper) = 0;
  virtual void setStep(int step) = 0;
  // Each answers the previous position.
  virtual int setPos(int position) = 0;
  virtual int stepIt() = 0;
  // The user's cancel since the last call (cleared by the call).
  virtual int takeCancel() = 0;
  // Draws the user's eye: flashes the window 2n times.
  virtual void flash(int n) { (void)n; }
};

// A job run without a window: nothing shown, never cancelled.
class SilentProgress : public Progress {
 public:
  void setText(const std::string&) override {}
  void setRange(int, int) override {}
  void setStep(int) override {}
  int setPos(int) override { return 0; }
  int stepIt() override { return 0; }
  int takeCancel() override { return 0; }
};

// Caption string ids of the launcher's jobs.
inline constexpr int kCaptionUpgrade = 2012;   // "更新版本...."
inline constexpr int kCaptionOpenTest = 109;   // "檢查是否有開啟資料檔"
inline constexpr int kCaptionTransfer = 2020;  // "資料處理中...."
inline constexpr int kCaptionDefault = 2022;   // "資料處理中..."

// Makes the progress window of a job over the window that started it.
using ProgressMaker = std::function<std::unique_ptr<Progress>(int captionId)>;

}  // namespace launcher
