#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace launcher {

// The backup folder as the parameter record stores it (bytes of the
// program's code page): trailing blanks removed, at most 30 bytes. Empty
// when none is set.
std::string backupFolderText(std::string_view bakPath);

// That folder on this system: backslashes are separators, and a relative
// folder lies in the data directory.
std::filesystem::path backupFolder(const std::filesystem::path& dataDir,
                                   std::string_view folderText);

// The archive of a backup folder.
inline constexpr std::string_view kArchiveName = "DBF.ZIP";
inline std::filesystem::path archivePath(const std::filesystem::path& folder) {
  return folder / kArchiveName;
}

}  // namespace launcher
