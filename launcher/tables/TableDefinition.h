#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "compat/Field4.h"
#include "compat/Index4.h"

namespace launcher {

struct FieldDefinition {
  const char* name;
  char type;  // C, N or W
  unsigned short width;
};

struct TagDefinition {
  const char* name;
  const char* expression;
  bool filtered;              // ".NOT. DELETED()" unless the table says no filter
  short unique;               // 0 or r4uniqueContinue
  unsigned short descending;  // 0 or r4descending
};

// One table of the system: its fields and tags in creation order; the first
// tag bears the table's name.
struct TableDefinition {
  const char* name;  // upper case, e.g. "FLO_MAST"
  std::vector<FieldDefinition> fields;
  std::vector<TagDefinition> tags;
};

inline constexpr const char* kNotDeletedFilter = ".NOT. DELETED()";

// Every table of the system, in no particular order.
const std::vector<TableDefinition>& systemTables();
// The definition of that table name (any case); null when there is none.
const TableDefinition* findDefinition(std::string_view name);

// The definition as the engine's description arrays, each ended by an entry
// with a null name. They point into the definition, which must outlive them.
struct EngineLists {
  explicit EngineLists(const TableDefinition& def);
  std::vector<FIELD4INFO> fields;
  std::vector<TAG4INFO> tags;
};

}  // namespace launcher
