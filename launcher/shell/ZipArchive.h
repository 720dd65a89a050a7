#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace launcher {

// One file of an archive: its name in the archive and where it comes from.
struct ArchiveEntry {
  std::string name;
  std::filesystem::path source;
};

enum class ArchiveStatus { Ok, Cancelled, Failed };

// Called with the share of the work done (0 .. 1); false cancels.
using ArchiveProgress = std::function<bool(double done)>;

// Writes a new ZIP archive (deflated entries) of the files, replacing what
// the target held. On failure the reason goes to error.
ArchiveStatus writeArchive(const std::filesystem::path& target,
                           const std::vector<ArchiveEntry>& entries,
                           const ArchiveProgress& progress, std::string& error);

// Reads the archive back: exactly these entries in this order, each one's
// data inflated whole with its CRC and size equal to those recorded and to
// the source file's.
ArchiveStatus checkArchive(const std::filesystem::path& archive,
                           const std::vector<ArchiveEntry>& entries,
                           const ArchiveProgress& progress, std::string& error);

}  // namespace launcher
