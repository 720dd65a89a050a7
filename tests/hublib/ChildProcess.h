#pragma once
// The library's child program: it answers "ready" once it holds what it was
// asked to hold and lets go when its input closes.
#include <string>
#include <vector>

#include "PipedChild.h"

namespace hubtest {

class ChildProcess : public PipedChild {
 public:
  explicit ChildProcess(std::vector<std::string> args)
      : PipedChild(HUBLIB_CHILD, std::move(args)) {}
  // The child's first line ("ready" or "failed").
  std::string answer() { return line(); }
};

}  // namespace hubtest
