#pragma once
#include <string_view>

namespace launcher {

// Texts that reach a command line of a server: no line breaks or NULs that
// would end the command and start another.
bool commandSafe(std::string_view text);
// One file name: also no path separators and not "." or "..".
bool nameSafe(std::string_view name);
// A remote folder: path separators allowed, but no backslash and no step up.
bool folderSafe(std::string_view folder);

}  // namespace launcher
