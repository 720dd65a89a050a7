/*
 * Carries the build's version macros into the globals that CheckDataVersion compares, so
 * loadVersion has to run before that check.
 */
#include "launcher/shell/LauncherVersion.h"

#include "hublib/Globals.h"

namespace launcher {

std::string productVersion() {
  return QOR_PRODUCT_VERSION;
}

std::string privateBuild() {
  return QOR_PRIVATE_BUILD;
}

void loadVersion() {
  hub::setGlobal(hub::version_no, productVersion());
  hub::setGlobal(hub::private_no, privateBuild());
}

}  // namespace launcher
