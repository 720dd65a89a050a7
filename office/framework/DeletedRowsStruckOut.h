#pragma once
// The browse grid's drawing of deleted records: the table component hides
// records deleted before it read them, but another user may delete a record
// the grid already shows. Its mark is read afresh through the table handle
// for every cell, and such a row is drawn struck out in red.
#include "data/TCB4Table.h"
#include "grid/GridTypes.h"

namespace framework {

// Whether the record of a grid row (its bookmark, the record number) carries
// the deletion mark now. The engine is put back on the record it stood on.
bool RowMarkedDeleted(data::TCB4Table& table, const ds::Bookmark& bookmark);

grid::DrawCellHook DeletedRowsStruckOut(data::TCB4Table& table);

}  // namespace framework
