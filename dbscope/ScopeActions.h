#pragma once
// The tool's action table: every action's name, caption, key, hint and
// enabling rule, and the menus that list them. The window makes its actions
// from this table and binds handlers to them by name; an action without a
// handler stays disabled, so an operation is added by adding its handler.
#include <QKeySequence>
#include <QString>
#include <vector>

namespace dbscope {

// When an action is enabled.
enum class ActionRule {
  Always,
  Open,            // a table is open
  Writable,        // open and not read-only
  IndexChosen,     // open and an index definition chosen
  Marks,           // open and both marks set
  BeginMark,       // open and the BEGIN mark set
  EndMark,         // open and the END mark set
  ModTimeField,    // open and the table has MOD_TIME
  StampField,      // open and the selected grid field is a 16-character text
  Reindexable,     // writable and the table has an index
  Record,          // open and on a record (not at the end)
  WritableRecord,  // writable and on a record
  CopySource,      // writable, on a record, and a copy source chosen
  FieldChoice,     // open and the focused grid has a column choice (kept while no grid has it)
};

struct ActionSpec {
  const char* name;
  const char* caption;
  QKeySequence key;
  ActionRule rule;
  const char* hint = "";
  bool checkable = false;
};

struct MenuSpec {
  const char* caption;
  std::vector<const char*> actions;  // "-" is a separator
};

const std::vector<ActionSpec>& ScopeActionSpecs();
const std::vector<MenuSpec>& ScopeMainMenu();
// The pop-up menus of the main grid and of the key grid.
const std::vector<const char*>& ScopeGridMenu();
const std::vector<const char*>& ScopeKeyGridMenu();

}  // namespace dbscope
