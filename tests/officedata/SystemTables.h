#pragma once
// Real table files for tests: the system's tables from the launcher's own
// definitions, or tables of any fields and tags, made in a folder and
// filled with rows.
#include <string>
#include <utility>
#include <vector>

#include "launcher/tables/TableDefinition.h"

namespace systables {

struct FieldSpec {
  const char* name;
  char type;
  int width;
  int decimals;
};

struct TagSpec {
  const char* name;
  const char* expression;
  bool filtered;   // ".NOT. DELETED()"
  int unique;      // 0 or 25
  int descending;  // 0 or 10
};

struct TableSpec {
  const char* name;
  std::vector<FieldSpec> fields;
  std::vector<TagSpec> tags;
};

// Every table of the system, as the launcher defines it.
const std::vector<launcher::TableDefinition>& SystemTables();

// One row: field name and value (UTF-8; C fields are stored in CP950, W
// fields as UTF-16). A deleted row is appended with its deletion mark.
struct Row {
  std::vector<std::pair<std::string, std::string>> values;
  bool deleted = false;
};

// Creates NAME.DBF and its production index NAME.CDX in the folder as the
// launcher defines them (replacing files of that name). Throws
// std::runtime_error on failure.
void CreateSystemTable(const std::string& folder, const std::string& name);
// Creates a table of any fields and tags there.
void CreateTable(const std::string& folder, const TableSpec& spec);
// Appends the rows to the table in the folder.
void AppendRows(const std::string& folder, const std::string& name, const std::vector<Row>& rows);

}  // namespace systables
