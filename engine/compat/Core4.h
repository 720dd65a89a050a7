#pragma once
// What the call families share: the engine with the caller's settings handed
// over, error reports, and the pending-error gate.
#include <string_view>

#include "compat/Code4.h"

namespace xb {
class RecordSource;
class Table;
}  // namespace xb

namespace compat4 {

// Makes the handle of an open core table and lists it with the instance.
DATA4* adopt(CODE4* cb, xb::Table* table);
// What expressions evaluate against: the table, or a server table's record.
const xb::RecordSource& recordOf(DATA4* d);

// The core engine, its settings brought up to date with cb's members.
xb::Engine& core(CODE4* cb);

// Reports an error (pending code, error file, handler) and answers the code.
int report(CODE4* cb, int code, std::string_view detail = {});

// True while a negative error is pending: the caller must not go on.
inline bool blocked(const CODE4* cb) {
  return cb == nullptr || cb->engine.errorCode() < 0;
}
// The answer of a blocked call.
inline int blockedCode(const CODE4* cb) {
  return cb ? cb->engine.errorCode() : xb::e4parm;
}

}  // namespace compat4
