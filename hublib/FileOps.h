#pragma once
#include <string_view>

namespace hub {

// Makes the folder the working folder: 0, or -1 when it cannot be entered
// (the working folder then stays as it was). Backslashes are taken as
// separators.
int ch_dir(std::string_view path);

// Copies a file: 0 copied, 1 failure. The target is replaced; when reading or
// writing fails part-way the partial target is removed. A file is never
// copied onto itself.
int copy2(const char* source, const char* target);

}  // namespace hub
