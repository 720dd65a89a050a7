#pragma once
// The launcher's child program: it holds a table open or runs an upgrade,
// answering on its standard output.
#include <string>
#include <vector>

#include "PipedChild.h"

namespace launchertest {

class LauncherChild : public PipedChild {
 public:
  explicit LauncherChild(std::vector<std::string> args)
      : PipedChild(LAUNCHER_CHILD, std::move(args)) {}
};

}  // namespace launchertest
