#include "framework/TagPosition.h"

#include <cstring>

#include "compat/Data4.h"
#include "dataset/DatabaseError.h"

namespace framework {

grid::RowPositioner TagPosition(data::TCB4Table& table) {
  grid::RowPositioner positioner;
  positioner.Position = [&table](ds::DataSet&) {
    table.UpdateCursorPos();  // the engine onto the dataset's record
    return d4position(table.Handle());
  };
  positioner.SetPosition = [&table](ds::DataSet&, double share) {
    if (d4positionSet(table.Handle(), share) != 0) return false;
    // The dataset follows the engine to the record found there.
    const auto recNo = static_cast<std::int32_t>(d4recNo(table.Handle()));
    ds::Bookmark bookmark(sizeof recNo, '\0');
    std::memcpy(bookmark.data(), &recNo, sizeof recNo);
    try {
      table.GotoBookmark(bookmark);
    } catch (const ds::DatabaseError&) {
      return false;
    }
    return true;
  };
  return positioner;
}

}  // namespace framework
