/*
 * Builds the ordered list of tables for file maintenance: the short AddTable supplies the working
 * folder to the one that takes a path, and registerSystemTables calls the latter for each fixed
 * name with skip 0.
 */
#include "launcher/tables/TableRegistry.h"

namespace launcher {

void TableRegistry::AddTable(TableRoutine routine, std::string_view name, int skip) {
  // With ec, a working folder that cannot be read gives an empty path instead of an exception.
  std::error_code ec;
  AddTable(routine, name, skip, std::filesystem::current_path(ec));
}

void TableRegistry::AddTable(TableRoutine routine, std::string_view name, int skip,
                             const std::filesystem::path& path) {
  TblNode node;
  node.routine = routine;
  // Cut to eight characters before the prefix is taken: "flo_mast" stays whole and gives "flo".
  node.name = std::string(name.substr(0, 8));
  node.prefix = node.name.substr(0, 3);
  node.path = path;
  node.skip = skip;
  entries_.push_back(std::move(node));
}

void registerSystemTables(TableRegistry& registry, const std::filesystem::path& dataDir) {
  static constexpr const char* order[] = {"aut_mast", "ct2_mast", "flo_mast", "meb_mast",
                                          "rod_mast", "ses_mast", "fss_mast", "reg_mast",
                                          "re1_mast", "emp_mast", "sys_mast"};
  for (const char* name : order) registry.AddTable(routineFor(name), name, 0, dataDir);
}

}  // namespace launcher
