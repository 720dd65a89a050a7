#pragma once
// Relations between open tables (family relate4): a master table and slave
// tables that follow it. For each master record a slave is sought in its tag
// with the value of an expression on the master; a slave without a matching
// key stands at its end of file.
#include <memory>
#include <vector>

#include "compat/Data4.h"
#include "compat/Expr4.h"

// Answers of relate4next.
inline constexpr int relate4down = 1;      // moved to a slave
inline constexpr int relate4same = 0;      // moved to a sibling or back up to one
inline constexpr int relate4complete = 2;  // the walk is over

struct RELATE4St {
  DATA4* data = nullptr;        // the table of this relation
  TAG4* dataTag = nullptr;      // the slave's tag sought in (null for the master)
  EXPR4* masterExpr = nullptr;  // evaluated on the master's record
  RELATE4St* master = nullptr;
  std::vector<std::unique_ptr<RELATE4St>> slaves;
  RELATE4St();
  ~RELATE4St();
};
typedef struct RELATE4St RELATE4;

RELATE4* relate4init(DATA4* master);
// Adds a slave of master: records of slave whose key in slaveTag equals the
// value of masterExpr on master's record. Null when the expression is bad.
RELATE4* relate4createSlave(RELATE4* master, DATA4* slave, const char* masterExpr, TAG4* slaveTag);
// Positions every slave below relation for the current master records.
int relate4doAll(RELATE4* relation);
// The master to its first record, the slaves after it.
int relate4top(RELATE4* relation);
int relate4skip(RELATE4* relation, long n);
// Steps through the tree from *relation (each relation before its slaves);
// *relation becomes the next one, null when the walk is complete.
int relate4next(RELATE4** relation);
// Frees the whole tree that relation belongs to; with closeFiles its tables too.
int relate4free(RELATE4* relation, int closeFiles);
