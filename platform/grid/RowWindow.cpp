#include "grid/RowWindow.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "dataset/ScopeExit.h"

namespace grid {

namespace {

constexpr int kHalfPage = 32;     // rows read beyond the one asked for
constexpr int kMaxRows = 512;     // rows kept
constexpr int kReach = 256;       // a walk this long still extends the window
constexpr int kLocateReach = 64;  // steps back looking for a known row

}  // namespace

void RowWindow::SetDataSet(ds::DataSet* dataSet) {
  dataSet_ = dataSet;
  Reset(0);
}

void RowWindow::SetFields(std::vector<ds::Field*> fields) {
  fields_ = std::move(fields);
  clearRows();
}

void RowWindow::Reset(int rowCount) {
  clearRows();
  rowCount_ = std::max(0, rowCount);
  topGap_ = 0;
  endLimit_ = rowCount_;
  first_ = 0;
  fromTop_ = fromBottom_ = false;
}

void RowWindow::SetRowCount(int rowCount) {
  rowCount_ = std::max(0, rowCount);
  topGap_ = 0;
  endLimit_ = rowCount_;
  fromTop_ = fromBottom_ = false;
}

void RowWindow::ApplyCount() {
  first_ -= topGap_;
  rowCount_ = std::max(0, endLimit_ - topGap_);
  topGap_ = 0;
  endLimit_ = rowCount_;
}

std::size_t RowWindow::slotOf(int i) const {
  const int slot = head_ + i;
  return static_cast<std::size_t>(slot < kMaxRows ? slot : slot - kMaxRows);
}

void RowWindow::clearRows() {
  head_ = count_ = 0;
}

const GridRow* RowWindow::cached(int row) const {
  if (row < first_ || row >= end() || row < topGap_ || row >= endLimit_) return nullptr;
  return &at(row - first_);
}

QString RowWindow::Text(const GridRow& row, int column) const {
  if (row.record.empty()) return row.texts[static_cast<std::size_t>(column)];
  const ds::Field* f = fields_[static_cast<std::size_t>(column)];
  return f ? dataSet_->RecordText(*f, row.record) : QString();
}

// A dataset whose owner has switched its controls off is in the middle of
// something: it is not walked until it tells its controls again.
bool RowWindow::readable(int row) const {
  return dataSet_ != nullptr && !walking_ && dataSet_->State() == ds::DataSetState::Browse &&
         !dataSet_->ControlsDisabled() && !dataSet_->IsEmpty() && row >= topGap_ && row < endLimit_;
}

bool RowWindow::reachable(int row) const {
  return count_ > 0 && row >= first_ - kReach && row < end() + kReach;
}

int RowWindow::Find(const ds::Bookmark& bookmark) const {
  if (bookmark.empty()) return -1;
  for (int i = 0; i < count_; ++i)
    if (at(i).bookmark == bookmark) return first_ + i;
  return -1;
}

void RowWindow::readRow(GridRow& row) const {
  row.bookmark = dataSet_->GetBookmark();
  row.record.clear();
  row.texts.clear();
  for (ds::Field* f : fields_) row.texts.push_back(f ? f->DisplayText() : QString());
}

// Before the dataset moves: the walk remembers where it stood.
void RowWindow::moving() {
  if (walk_ && !*walk_) walk_->emplace(*dataSet_, walking_);
}

void RowWindow::goTo(const ds::Bookmark& bookmark) {
  moving();
  if (dataSet_->GetBookmark() != bookmark) dataSet_->GotoBookmark(bookmark);
}

// Adds up to count rows after the last one (forward) or before the first,
// fewer at an end, and says how many: read beside the dataset when it can,
// else by walking it.
int RowWindow::readNext(bool forward, int count) {
  const ds::Bookmark from = forward ? at(count_ - 1).bookmark : at(0).bookmark;
  auto push = [this, forward]() -> GridRow& { return forward ? pushBack() : pushFront(); };
  const int read = dataSet_->ReadRecords(from, forward, count, fields_,
                                         [&push](const ds::Bookmark& b, std::string_view record) {
                                           GridRow& row = push();
                                           row.bookmark = b;
                                           row.record.assign(record);
                                           row.texts.clear();
                                         });
  if (read >= 0) return read;
  goTo(from);
  int walked = 0;
  while (walked < count) {
    if (forward ? dataSet_->MoveBy(1) != 1 : QuietWalk::StepBack(*dataSet_) != -1) break;
    readRow(push());
    ++walked;
  }
  return walked;
}

// A slot for a row after the last; the first row drops out when the ring is full.
GridRow& RowWindow::pushBack() {
  if (ring_.empty()) ring_.resize(kMaxRows);
  if (count_ < kMaxRows) return at(count_++);
  GridRow& slot = at(0);
  head_ = static_cast<int>(slotOf(1));
  ++first_;
  return slot;
}

// A slot for a row before the first; the last row drops out when the ring is full.
GridRow& RowWindow::pushFront() {
  if (ring_.empty()) ring_.resize(kMaxRows);
  head_ = static_cast<int>(slotOf(kMaxRows - 1));
  --first_;
  if (count_ < kMaxRows) ++count_;
  return at(0);
}

void RowWindow::startAt(int row, bool fromTop, bool fromBottom) {
  clearRows();
  first_ = row;
  fromTop_ = fromTop;
  fromBottom_ = fromBottom;
  if (!dataSet_->IsEmpty()) readRow(pushBack());
}

const GridRow* RowWindow::Row(int row) {
  if (const GridRow* r = cached(row)) return r;
  if (!readable(row)) return nullptr;
  // Declared before the walk: the walk ends first, still unheard by the owner.
  ds::ScopeExit done([this] {
    walk_ = nullptr;
    walking_ = false;
  });
  std::optional<QuietWalk> walk;
  walk_ = &walk;
  walking_ = true;
  // A walk that finds the window's numbering wrong starts again from an end.
  for (int attempt = 0; attempt < 3 && cached(row) == nullptr; ++attempt) {
    if (row < topGap_ || row >= endLimit_) break;
    if (!reachable(row)) anchorNear(row);
    if (count_ == 0) break;
    if (row >= end())
      extendForward(row + kHalfPage);
    else if (row < first_)
      extendBackward(row - kHalfPage);
  }
  if (walk) walk->Restore();
  return cached(row);
}

void RowWindow::anchorNear(int row) {
  const int fromFirst = row - topGap_;
  const int fromLast = endLimit_ - 1 - row;
  const int fromWindow = count_ == 0 ? INT_MAX : (row < first_ ? first_ - row : row - (end() - 1));
  const int best = std::min({fromFirst, fromLast, fromWindow});
  if (best > kReach && jumpTo(row)) return;
  if (best == fromWindow) return;  // the walk goes on from the window
  if (best == fromFirst)
    anchorFirst();
  else
    anchorLast();
}

// An estimate: the rows met from here on are counted from this one.
bool RowWindow::jumpTo(int row) {
  moving();
  const ds::Bookmark before = dataSet_->GetBookmark();
  const int records = endLimit_ - topGap_;
  if (positioner_.SetPosition) {
    if (records < 1 ||
        !positioner_.SetPosition(*dataSet_, static_cast<double>(row - topGap_) / records))
      return false;
  } else if (dataSet_->IsSequenced()) {
    dataSet_->SetRecNo(row - topGap_ + 1);
  } else {
    return false;
  }
  if (dataSet_->IsEmpty() || dataSet_->GetBookmark() == before) return false;
  startAt(row, false, false);
  return true;
}

// Where the current record stands when nothing walked tells (-1: unknown).
int RowWindow::estimateCurrent() {
  const int records = endLimit_ - topGap_;
  if (positioner_.Position)
    return topGap_ + static_cast<int>(std::lround(positioner_.Position(*dataSet_) * records));
  if (dataSet_->IsSequenced()) return dataSet_->RecNo() - 1 + topGap_;
  return -1;
}

void RowWindow::anchorFirst() {
  moving();
  dataSet_->First();
  startAt(topGap_, true, false);
}

void RowWindow::anchorLast() {
  moving();
  dataSet_->Last();
  startAt(endLimit_ - 1, false, true);
}

bool RowWindow::extendForward(int target) {
  while (end() <= target && end() < endLimit_) {
    const int count = std::min(target + 1, endLimit_) - end();
    if (readNext(true, count) < count) {
      if (fromTop_) {
        endLimit_ = end();
        fromBottom_ = true;
        return true;
      }
      anchorLast();
      return false;
    }
  }
  // On the last row nothing may follow, or the rows are not counted right
  // (a row found past it goes with the window).
  if (end() == endLimit_ && !fromBottom_) {
    if (readNext(true, 1) > 0) {
      anchorLast();
      return false;
    }
    fromBottom_ = true;
  }
  return true;
}

bool RowWindow::extendBackward(int target) {
  const int stop = std::max(target, topGap_);
  while (first_ > stop) {
    const int count = first_ - stop;
    if (readNext(false, count) < count) {
      if (fromBottom_) {
        topGap_ = first_;
        fromTop_ = true;
        return true;
      }
      anchorFirst();
      return false;
    }
  }
  if (first_ == topGap_ && !fromTop_) {
    if (readNext(false, 1) > 0) {
      anchorFirst();
      return false;
    }
    fromTop_ = true;
  }
  return true;
}

int RowWindow::LocateCurrent(int fallback, bool keepRows) {
  if (dataSet_ == nullptr || !dataSet_->Active() || dataSet_->IsEmpty()) {
    clearRows();
    return -1;
  }
  const ds::Bookmark current = dataSet_->GetBookmark();
  if (current.empty()) return -1;
  const int known = Find(current);
  if (dataSet_->State() != ds::DataSetState::Browse || walking_ || dataSet_->ControlsDisabled())
    return known >= 0 ? known : std::clamp(fallback, topGap_, std::max(topGap_, endLimit_ - 1));

  // The records just before the current one tell its row: the first of
  // them that the window knows, or the beginning of the dataset.
  const int estimate = estimateCurrent();
  int row = -1;
  bool atTop = false;
  {
    QuietWalk walk(*dataSet_, walking_);
    for (int k = 1; k <= kLocateReach; ++k) {
      if (QuietWalk::StepBack(*dataSet_) != -1) {
        row = topGap_ + k - 1;
        atTop = true;
        break;
      }
      const int w = Find(dataSet_->GetBookmark());
      if (w >= 0) {
        row = w + k;
        break;
      }
    }
    walk.Restore();
  }
  const bool fits = row >= 0 && row == known;
  if (row < 0) row = known;
  if (row < 0) row = estimate;
  if (row < 0) row = fallback;
  row = std::clamp(row, topGap_, std::max(topGap_, endLimit_ - 1));
  if (keepRows && fits) {
    readRow(at(row - first_));
    if (atTop) fromTop_ = true;
  } else {
    startAt(row, atTop, false);
  }
  return row;
}

}  // namespace grid
