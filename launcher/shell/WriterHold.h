#pragma once
#include <filesystem>
#include <vector>

#include "xbase/File.h"

namespace launcher {

// Keeps other programs from writing to tables while they are held, as a
// deny-write opener does; readers may go on. Released with the object.
class WriterHold {
 public:
  // False when a writer has the table open (or it cannot be opened); the
  // tables taken so far stay held.
  bool take(const std::filesystem::path& dbf);

 private:
  std::vector<xb::File> files_;
};

}  // namespace launcher
