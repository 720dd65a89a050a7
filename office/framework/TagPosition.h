#pragma once
// A table's place in its tag, for a browse grid that has to reach far rows
// of a large table: a table on a tag has no record numbers in tag order, so
// the grid goes by the share of the tag before a record instead.
#include "data/TCB4Table.h"
#include "grid/GridTypes.h"

namespace framework {

grid::RowPositioner TagPosition(data::TCB4Table& table);

}  // namespace framework
