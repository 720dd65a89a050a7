#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/tables/TableCheck.h"

namespace launcher {

// One table as file maintenance and the open-files test know it.
struct TblNode {
  TableRoutine routine = nullptr;
  std::string prefix;          // the first three characters of the name
  std::string name;            // lower case, at most eight characters
  std::filesystem::path path;  // the data directory at registration
  int skip = 0;                // 1 leaves the table out of file maintenance
};

// The ordered table registry: the main menu fills it when it opens and
// empties it when it closes.
class TableRegistry {
 public:
  // Appends an entry; the path is the working folder at this moment.
  void AddTable(TableRoutine routine, std::string_view name, int skip);
  void AddTable(TableRoutine routine, std::string_view name, int skip,
                const std::filesystem::path& path);
  const std::vector<TblNode>& entries() const { return entries_; }
  int count() const { return static_cast<int>(entries_.size()); }
  void clear() { entries_.clear(); }

 private:
  std::vector<TblNode> entries_;
};

// Registers the system's eleven tables in their fixed order.
void registerSystemTables(TableRegistry& registry, const std::filesystem::path& dataDir);

}  // namespace launcher
