#pragma once

namespace rpt {

// The rows a report or a sub-detail band runs over. The layouts read the
// current row's values through their own datasets; the report only moves.
// A sub-detail cursor's First() goes to the first child of the master row
// the report stands on.
class ReportCursor {
 public:
  virtual ~ReportCursor() = default;
  // False when there is no row.
  virtual bool First() = 0;
  // False past the last row.
  virtual bool Next() = 0;
};

}  // namespace rpt
