/*
 * Checks texts bound for server command lines; nameSafe and folderSafe both build on commandSafe.
 */
#include "launcher/shell/net/NetNames.h"

namespace launcher {

// Without the explicit length 3 the set would end before its NUL.
bool commandSafe(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool nameSafe(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && commandSafe(name) &&
         name.find_first_of("/\\") == std::string_view::npos;
}

bool folderSafe(std::string_view folder) {
  if (!commandSafe(folder) || folder.find('\\') != std::string_view::npos) return false;
  while (!folder.empty()) {
    const auto slash = folder.find('/');
    // Whole steps are compared: "a/../b" fails, "a..b" passes.
    if (folder.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    folder.remove_prefix(slash + 1);
  }
  return true;
}

}  // namespace launcher
