#pragma once

// Writes the almanac files of a computed year, Big5 with CR LF, into a
// folder. Each file is written whole under a temporary name and then renamed,
// so a reader, or a second program of the same user, never sees half a file.

#include <filesystem>
#include <string_view>

#include "calendar/LunarYear.h"

namespace cal {

// Per user, so that workstations sharing the data directory do not write
// over each other: $XDG_CACHE_HOME/qor_ext/almanac, else
// $HOME/.cache/qor_ext/almanac, else the temporary folder. The environment
// values are passed in (empty when unset).
std::filesystem::path AlmanacFolderFor(std::string_view xdgCacheHome, std::string_view home);
std::filesystem::path DefaultAlmanacFolder();

// Creates the folder when missing. Throws std::runtime_error naming the file
// that could not be written; the files before it stay written.
void WriteAlmanac(const LunarYearState& s, const std::filesystem::path& folder);

}  // namespace cal
