#pragma once
// The report's cursor over rows a layout holds.
#include <vector>

#include "report/ReportCursor.h"

namespace reports {

template <class T>
class RowsCursor : public rpt::ReportCursor {
 public:
  explicit RowsCursor(const std::vector<T>& rows) : rows_(rows) {}
  bool First() override { return (row_ = 0) < rows_.size(); }
  bool Next() override { return ++row_ < rows_.size(); }
  const T& Current() const { return rows_[row_]; }

 private:
  const std::vector<T>& rows_;
  std::size_t row_ = 0;
};

}  // namespace reports
