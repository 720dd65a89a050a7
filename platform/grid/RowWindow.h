#pragma once
// The rows of a dataset that a grid has read: a window of consecutive rows
// around those last shown, read by walking the dataset and never more. A
// row far from the window is reached from the nearest known place (the
// window, the first or the last record) or, on a dataset whose records can
// be reached by number, by jumping there.
//
// The rows are kept in a ring whose slots are used again as rows drop
// out: a row holds its record's bytes, and a cell's text is made only when
// it is shown.
//
// Row numbers start as the dataset's record count says. A table counts
// the records it hides (deleted ones); when a walk finds fewer records, the
// rows without a record become a pending gap at the top or the end, which
// the owner applies when it may change its row count (ApplyCount).
#include <optional>
#include <vector>

#include "dataset/DataSet.h"
#include "grid/GridTypes.h"
#include "grid/QuietWalk.h"

namespace grid {

class RowWindow {
 public:
  void SetDataSet(ds::DataSet* dataSet);
  // Reaching far rows and placing the current record by position, for a
  // dataset whose record numbers do not follow its order.
  void SetPositioner(RowPositioner positioner) { positioner_ = std::move(positioner); }
  // The fields whose texts a row keeps (nullptr: a column without field).
  void SetFields(std::vector<ds::Field*> fields);
  // Forgets every row; the number of rows as the dataset counts them.
  void Reset(int rowCount);
  // A new count from the dataset; the rows stay to be found again.
  void SetRowCount(int rowCount);
  int RowCount() const { return rowCount_; }

  // The row, read when needed (browse state only); nullptr when there is
  // no record there or it cannot be read now. Dataset errors pass on.
  const GridRow* Row(int row);
  // The text of a column of a row Row gave.
  QString Text(const GridRow& row, int column) const;
  // The row that holds the bookmark in the window, or -1.
  int Find(const ds::Bookmark& bookmark) const;
  // Finds the row of the dataset's current record (fallback when nothing
  // tells) and reads that record again. keepRows: the other rows are
  // still right when the current one fits between them.
  int LocateCurrent(int fallback, bool keepRows);
  bool Walking() const { return walking_; }

  bool CountPending() const { return topGap_ > 0 || endLimit_ < rowCount_; }
  int TopGap() const { return topGap_; }
  int EndLimit() const { return endLimit_; }
  void ApplyCount();

 private:
  int end() const { return first_ + count_; }
  // The i-th row of the window (0: the one at first_).
  std::size_t slotOf(int i) const;
  GridRow& at(int i) { return ring_[slotOf(i)]; }
  const GridRow& at(int i) const { return ring_[slotOf(i)]; }
  void clearRows();
  const GridRow* cached(int row) const;
  bool readable(int row) const;
  bool reachable(int row) const;
  void readRow(GridRow& row) const;
  void moving();
  void goTo(const ds::Bookmark& bookmark);
  int readNext(bool forward, int count);
  GridRow& pushBack();
  GridRow& pushFront();
  void startAt(int row, bool fromTop, bool fromBottom);
  void anchorNear(int row);
  bool jumpTo(int row);
  int estimateCurrent();
  void anchorFirst();
  void anchorLast();
  bool extendForward(int target);
  bool extendBackward(int target);

  ds::DataSet* dataSet_ = nullptr;
  std::vector<ds::Field*> fields_;
  RowPositioner positioner_;
  int rowCount_ = 0;
  int topGap_ = 0;             // rows above this hold no record
  int endLimit_ = 0;           // rows from this on hold no record
  std::vector<GridRow> ring_;  // slots, used again as rows drop out
  int head_ = 0;               // the slot of the row at first_
  int count_ = 0;
  int first_ = 0;
  bool fromTop_ = false;     // the rows are counted exactly from the first record
  bool fromBottom_ = false;  // ... from the last
  bool walking_ = false;
  // While a row is read: the walk that moves the dataset, begun by the
  // first move (rows read beside the dataset need none).
  std::optional<QuietWalk>* walk_ = nullptr;
};

}  // namespace grid
