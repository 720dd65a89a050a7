#pragma once
#include <string>

namespace xb {

// A tag as callers describe it when creating an index file, and as the
// engine describes open tags back to them.
struct TagDescription {
  std::string name;
  std::string expression;
  std::string filter;  // empty: no FOR filter
  int unique = 0;      // r4uniqueContinue (25) or r4unique (20): duplicates left out
  int descending = 0;  // r4descending (10)
};

}  // namespace xb
