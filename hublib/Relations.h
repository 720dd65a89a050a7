#pragma once
#include "compat/Relate4.h"

namespace hub {

// The library's current relation (kept for hosts; hub_init1 clears it).
extern RELATE4* r0mast;

// A relation on the master with one slave sought in slaveTag by the value of
// keyExpression on the master's record. The relation belongs to the caller,
// who frees it through the engine. Answers 0.
int x0relate(DATA4* master, const char* keyExpression, DATA4* slave, TAG4* slaveTag, int unused,
             RELATE4*& relation);

// After the engine positioned a relation: a slave that stands on a deleted
// record moves on to the next live one with the same key, and when there is
// none it shows blank fields for this master record.
void p0relate(RELATE4* relation);

}  // namespace hub
