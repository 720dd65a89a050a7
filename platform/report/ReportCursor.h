#pragma once

#include <cstddef>
#include <functional>
#include <utility>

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

// Rows 0 .. count-1 of a list its layout holds; the count is asked each
// time, so a sub-detail's list may follow its master row.
class IndexCursor : public ReportCursor {
 public:
  explicit IndexCursor(std::function<std::size_t()> count) : count_(std::move(count)) {}
  bool First() override { return (row_ = 0) < count_(); }
  bool Next() override { return ++row_ < count_(); }
  std::size_t Row() const { return row_; }

 private:
  std::function<std::size_t()> count_;
  std::size_t row_ = 0;
};

}  // namespace rpt
