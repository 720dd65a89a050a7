#pragma once
// Handles for the index files and tags of a table. The core keeps the files
// (xb::TableIndexes); these handles give callers stable pointers and are
// brought in line with the core's list after every change of files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compat/Data4.h"
#include "compat/Index4.h"

namespace xb {
class IndexFile;
class IndexTag;
}  // namespace xb

struct TAG4St {
  INDEX4* index = nullptr;
  std::string name;
  // The core's tag, looked up by name again whenever the file has loaded
  // its tags anew.
  xb::IndexTag* core() const;

 private:
  mutable const xb::IndexFile* foundIn_ = nullptr;
  mutable std::uint64_t foundStamp_ = 0;
  mutable xb::IndexTag* found_ = nullptr;
};

struct INDEX4St {
  DATA4* data = nullptr;
  xb::IndexFile* file = nullptr;
  std::vector<std::unique_ptr<TAG4St>> tags;  // in the order the file keeps them
};

namespace compat4 {

// Makes the table's handles match the core's open files.
void syncIndexes(DATA4* d);
TAG4* handleOf(DATA4* d, const xb::IndexTag* tag);

}  // namespace compat4
