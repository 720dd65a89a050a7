#pragma once
// The seam between the table calls and index files: how a table with a
// selected tag moves, seeks and rebuilds. Internal to the compatibility layer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compat/Data4.h"
#include "compat/Index4.h"

struct TAG4St {
  INDEX4* index = nullptr;
  std::string name;
  std::string expression;
  std::string filter;  // empty: none
  int unique = 0;
  int descending = 0;
};

struct INDEX4St {
  DATA4* data = nullptr;
  std::string fileName;
  std::vector<std::unique_ptr<TAG4St>> tags;  // in the order the index keeps them
};

namespace compat4 {

// Opens the table's production index when it has one; 0 when there is none.
int openProductionIndex(DATA4* d);
void closeIndexes(DATA4* d);

// Movement in the selected tag's order (d->selected is set).
int tagTop(DATA4* d);
int tagBottom(DATA4* d);
int tagSkip(DATA4* d, long n);
double tagPosition(DATA4* d);
int tagPositionSet(DATA4* d, double fraction);
// Seeks in the selected tag, else the default tag.
int tagSeek(DATA4* d, std::string_view key);
int tagSeekDouble(DATA4* d, double key);
int reindexAll(DATA4* d);

}  // namespace compat4
