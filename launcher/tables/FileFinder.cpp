/*
 * Finds files by pattern without regard to ASCII case, so callers need not know how a name is
 * spelt on disk. findFile() narrows the sorted list of findFiles() to one path.
 */
#include "launcher/tables/FileFinder.h"

#include <algorithm>

namespace launcher {

namespace {

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool matches(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // The star tries every length, the empty run included: "*.cdx" against "a.cdx" fails with
    // nothing taken, then matches once "a" is.
    for (std::size_t i = 0; i <= name.size(); ++i)
      if (matches(pattern.substr(1), name.substr(i))) return true;
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != '?' && lower(pattern[0]) != lower(name[0])) return false;
  return matches(pattern.substr(1), name.substr(1));
}

}  // namespace

std::vector<std::string> findFiles(const std::filesystem::path& folder, std::string_view pattern) {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that cannot be read ends the loop at once and gives an empty list, not an exception.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().filename().string();
    if (matches(pattern, name)) names.push_back(std::move(name));
  }
  // Directory order is unspecified; sorting makes the fallback choice in findFile() repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::filesystem::path> findFile(const std::filesystem::path& folder,
                                              std::string_view pattern) {
  auto names = findFiles(folder, pattern);
  if (names.empty()) return std::nullopt;
  // An exact spelling wins over another case.
  auto exact = std::find(names.begin(), names.end(), pattern);
  return folder / (exact != names.end() ? *exact : names.front());
}

}  // namespace launcher
