/*
 * Turns a progress position into a percentage and supplies the window's texts.
 */
#include "launcher/tables/ProgressPercent.h"

#include "launcher/tables/Progress.h"

namespace launcher {

std::optional<int> progressPercent(long lower, long upper, long position) {
  // An empty range would divide by zero.
  if (upper == 0 || upper == lower) return std::nullopt;
  // For a range of 1 to 31, position 11 gives 10 * 100 / 30 = 33.
  const long long percent =
      static_cast<long long>(position - lower) * 100 / (static_cast<long long>(upper) - lower);
  // Exactly 100 is kept, since the remainder would show it as 0.
  return static_cast<int>(percent == 100 ? percent : percent % 100);
}

std::string percentText(int percent) {
  return std::to_string(percent) + "%";
}

std::string captionText(int captionId) {
  switch (captionId) {
    case kCaptionUpgrade:
      return "更新版本....";
    case kCaptionOpenTest:
      return "檢查是否有開啟資料檔";
    case kCaptionTransfer:
      return "資料處理中....";
    default:
      return "資料處理中...";
  }
}

}  // namespace launcher
