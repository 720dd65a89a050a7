#pragma once
#include <optional>
#include <string>

namespace launcher {

// The percentage the progress window shows for a position: nothing while the
// range is empty; beyond the upper bound it wraps (150 of 0..100 is 50).
std::optional<int> progressPercent(long lower, long upper, long position);
// "45%".
std::string percentText(int percent);
// The caption text of a caption string id (the default for an unknown one).
std::string captionText(int captionId);

}  // namespace launcher
