/*
 * Both paths are worked out from main_path at each call, so they are valid only once it is filled.
 */
#include "launcher/shell/ProgramFolder.h"

#include "hublib/Globals.h"

namespace launcher {

std::filesystem::path programFolder() {
  return std::filesystem::path(hub::main_path);
}

std::filesystem::path programFile(std::string_view name) {
  return programFolder() / name;
}

}  // namespace launcher
