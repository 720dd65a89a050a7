#pragma once
// A table's field structure as the field lines of the launcher's table
// definitions, one per field in file order, each ended by CR LF:
//   {"FLO_NO",'C',6,0},
// so a table made by hand can be pasted into a definition.
#include <QString>

#include "compat/Data4.h"

namespace dbscope {

QString StructureText(DATA4* data);

}  // namespace dbscope
