#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// The names of a folder's files that match a pattern ('*' any run, '?' one
// character) without regard to ASCII case, in name order. Names of the data
// directory differ in case (FLO_MAST.DBF beside flo_mast.cdx).
std::vector<std::string> findFiles(const std::filesystem::path& folder, std::string_view pattern);
// The first file of that name or pattern, as it is spelt in the folder.
std::optional<std::filesystem::path> findFile(const std::filesystem::path& folder,
                                              std::string_view pattern);

}  // namespace launcher
