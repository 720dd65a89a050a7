#pragma once
#include <filesystem>

#include "xbase/File.h"

namespace launcher {

// One file-maintenance run at a time on a data directory: the run holds a
// lock on a file of the directory's TEMP folder for its whole length.
class MaintenanceLock {
 public:
  // Tries once; held() tells whether it was granted.
  explicit MaintenanceLock(const std::filesystem::path& dataDir);
  bool held() const { return held_; }
  // True while some run (of this or another process) holds the lock.
  static bool busy(const std::filesystem::path& dataDir);

 private:
  xb::File file_;
  bool held_ = false;
};

}  // namespace launcher
