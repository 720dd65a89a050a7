/*
 * Looks up a row's deletion mark by moving the table's own engine handle to that record, then
 * styles the cell by the answer.
 */
#include "framework/DeletedRowsStruckOut.h"

#include <cstring>

#include "compat/Data4.h"

namespace framework {

bool RowMarkedDeleted(data::TCB4Table& table, const ds::Bookmark& bookmark) {
  std::int32_t recNo = 0;
  if (!table.Active() || table.IsEmpty() || bookmark.size() != sizeof recNo) return false;
  std::memcpy(&recNo, bookmark.data(), sizeof recNo);
  DATA4* handle = table.Handle();
  // At end of file there is no current record to go back to, so the handle is not moved.
  if (recNo < 1 || d4eof(handle)) return false;
  const long current = d4recNo(handle);
  if (d4go(handle, recNo) != 0) return false;
  const bool deleted = d4deleted(handle) != 0;
  if (current > 0) d4go(handle, current);
  return deleted;
}

// The hook holds a reference, so the table must outlive it.
grid::DrawCellHook DeletedRowsStruckOut(data::TCB4Table& table) {
  return [&table](const grid::GridCell& cell, grid::CellStyle& style) {
    if (!RowMarkedDeleted(table, cell.Bookmark)) return;
    style.StrikeOut = true;
    style.TextColor = QColor(255, 0, 0);
  };
}

}  // namespace framework
