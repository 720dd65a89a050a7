// The ring of buffered rows and the moves through the dataset.
#include <algorithm>

#include "dataset/DataSet.h"
#include "dataset/DatabaseError.h"
#include "dataset/ScopeExit.h"

namespace ds {

// The vector holds count + 1 buffers, the last being the spare, so a count of 3 allocates 4. Zero
// releases them all.
void DataSet::setBufferCount(int count) {
  if (count == 0) {
    buffers_.clear();
    bufferCount_ = 0;
    recordCount_ = activeRecord_ = 0;
    currentRecord_ = -1;
    return;
  }
  if (count == bufferCount_) return;
  // Fewer rows: drop them from the side away from the active row.
  while (recordCount_ > count) {
    // Shrinking from 5 rows to 3 with row 3 active rotates the top row out twice, and the active
    // index goes 3, 2, 1 while naming the same row. Once the active row is at the top, rows are
    // dropped from the bottom instead.
    if (activeRecord_ > 0) {
      moveBuffer(0, recordCount_ - 1);
      --activeRecord_;
    }
    --recordCount_;
  }
  const auto size = static_cast<std::size_t>(count + 1);
  while (buffers_.size() > size) buffers_.pop_back();
  while (buffers_.size() < size) {
    buffers_.push_back(AllocRecordBuffer());
    ClearCalcFields(*buffers_.back());
  }
  const bool grew = count > bufferCount_;
  bufferCount_ = count;
  // The rotations may have moved the row this index named, so the cursor must be positioned
  // afresh.
  currentRecord_ = -1;
  if (grew && state_ == DataSetState::Browse && recordCount_ > 0) {
    getNextRecords();
    getPriorRecords();
  }
}

// Rotates the owning pointers, so a RecordBuffer keeps its address and only its place changes:
// moving 0 to 3 turns A B C S into B C S A. The active and current indexes are left to the caller.
void DataSet::moveBuffer(int from, int to) {
  if (from == to) return;
  auto first = buffers_.begin();
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else
    std::rotate(first + to, first + from, first + from + 1);
}

void DataSet::ClearBuffers() {
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
  bof_ = true;
  eof_ = true;
}

void DataSet::activateBuffers() {
  recordCount_ = 1;
  activeRecord_ = 0;
  currentRecord_ = 0;
  bof_ = false;
  eof_ = false;
}

void DataSet::setCurrentRecord(int index) {
  if (currentRecord_ == index) return;
  RecordBuffer& b = *buffer(index);
  // A row flagged Bof or Eof has no record of its own to stand on, so the cursor goes to that end
  // of the dataset.
  switch (GetBookmarkFlag(b)) {
    case BookmarkFlag::Current:
    case BookmarkFlag::Inserted:
      InternalSetToRecord(b);
      break;
    case BookmarkFlag::Bof:
      InternalFirst();
      break;
    case BookmarkFlag::Eof:
      InternalLast();
      break;
  }
  currentRecord_ = index;
}

void DataSet::UpdateCursorPos() {
  if (recordCount_ > 0) setCurrentRecord(activeRecord_);
}

int DataSet::SetActiveRecordIndex(int i) {
  const int old = activeRecord_;
  // An index out of range changes nothing; index 0 is accepted even with no rows. The old index is
  // returned so that the caller can restore it.
  if (i >= 0 && i < std::max(recordCount_, 1)) activeRecord_ = i;
  return old;
}

bool DataSet::getNextRecord() {
  GetMode mode = GetMode::Next;
  if (recordCount_ > 0) {
    setCurrentRecord(recordCount_ - 1);
    // A new row at the bottom of the ring may carry the bookmark of the record it was inserted
    // before, which has itself dropped out of the ring. Reading Next would skip that record, so it
    // is read as Current.
    if (state_ == DataSetState::Insert && currentRecord_ == activeRecord_ &&
        GetBookmarkFlag(*ActiveBuffer()) == BookmarkFlag::Current)
      mode = GetMode::Current;
  }
  // The read goes into the spare, so a failure leaves the buffered rows intact and only the cursor
  // position is forgotten.
  const bool ok = GetRecord(*buffer(recordCount_), mode, true) == GetResult::Ok;
  if (!ok) {
    CursorPosChanged();
    return false;
  }
  // With room left, raising the count turns the spare into the last row. In a full ring the
  // rotation makes the top row the new spare.
  if (recordCount_ == 0)
    activateBuffers();
  else if (recordCount_ < bufferCount_)
    ++recordCount_;
  else
    moveBuffer(0, recordCount_);
  currentRecord_ = recordCount_ - 1;
  return true;
}

bool DataSet::getPriorRecord() {
  if (recordCount_ > 0) setCurrentRecord(0);
  const bool ok = GetRecord(*buffer(recordCount_), GetMode::Prior, true) == GetResult::Ok;
  if (!ok) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    activateBuffers();
  } else {
    moveBuffer(recordCount_, 0);
    // The rows have moved down one, so the active index follows its row. If that row was last in a
    // full ring it has become the spare, and the index stays: with 3 buffers, 1 becomes 2 but 2
    // stays 2.
    if (recordCount_ < bufferCount_) {
      ++recordCount_;
      ++activeRecord_;
    } else if (activeRecord_ < recordCount_ - 1) {
      ++activeRecord_;
    }
  }
  currentRecord_ = 0;
  return true;
}

// Fills free room only, so no buffered row is pushed out; a full ring reads nothing.
int DataSet::getNextRecords() {
  int n = 0;
  while (recordCount_ < bufferCount_ && getNextRecord()) ++n;
  return n;
}

int DataSet::getPriorRecords() {
  int n = 0;
  while (recordCount_ < bufferCount_ && getPriorRecord()) ++n;
  return n;
}

bool DataSet::IsEmpty() const {
  return recordCount_ == 0;
}

void DataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  ScopeExit done([&] {
    // Reading the first row cleared both flags, so bof_ is set again here. Without any row, eof_
    // also stays true from ClearBuffers.
    bof_ = true;
    DataEvent(DataEventKind::DataSetChange);
    DoAfterScroll();
  });
  InternalFirst();
  getNextRecord();
  getNextRecords();
}

void DataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  ScopeExit done([&] {
    eof_ = true;
    DataEvent(DataEventKind::DataSetChange);
    DoAfterScroll();
  });
  InternalLast();
  getPriorRecord();
  getPriorRecords();
}

// Returns the rows really moved, negative going back: asking for 5 with 2 rows left returns 2 and
// sets eof_. Reaching the last row does not set eof_; only a failed read past it does.
int DataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int result = 0;
  DoBeforeScroll();
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = eof_ = false;
    const int oldCount = recordCount_;
    int scroll = 0;
    ScopeExit done([&] {
      // A scroll distance describes the change only if the ring kept its size; otherwise the data
      // sources get a full change.
      if (recordCount_ != oldCount)
        DataEvent(DataEventKind::DataSetChange);
      else
        DataEvent(DataEventKind::DataSetScroll, nullptr, scroll);
      DoAfterScroll();
    });
    while (distance > 0) {
      if (activeRecord_ < recordCount_ - 1) {
        ++activeRecord_;
      } else {
        const bool full = recordCount_ >= bufferCount_;
        if (!getNextRecord()) {
          eof_ = true;
          break;
        }
        // Each read into a full ring shifts the rows up one. With 3 full buffers and row 1 active,
        // moving by 3 takes one step inside the ring and two reads, so scroll is -2.
        if (full) --scroll;
        activeRecord_ = recordCount_ - 1;
      }
      --distance;
      ++result;
    }
    while (distance < 0) {
      if (activeRecord_ > 0) {
        --activeRecord_;
      } else {
        const bool full = recordCount_ >= bufferCount_;
        if (!getPriorRecord()) {
          bof_ = true;
          break;
        }
        if (full) ++scroll;
        activeRecord_ = 0;
      }
      ++distance;
      --result;
    }
  }
  return result;
}

void DataSet::Resync(ResyncMode mode) {
  RecordBuffer& temp = *buffer(recordCount_);
  if (mode.exact) {
    CursorPosChanged();
    // An exact resync insists on the record at the cursor. Otherwise the next record, then the
    // prior one, will do, and the ring is emptied if none can be read.
    if (GetRecord(temp, GetMode::Current, true) != GetResult::Ok) databaseError("Record not found");
  } else if (GetRecord(temp, GetMode::Current, false) != GetResult::Ok &&
             GetRecord(temp, GetMode::Next, false) != GetResult::Ok &&
             GetRecord(temp, GetMode::Prior, false) != GetResult::Ok) {
    ClearBuffers();
    DataEvent(DataEventKind::DataSetChange);
    return;
  }
  // The number of rows wanted above the found one: 4 of 9 buffers when centred, else as many as
  // before. It must be taken before activateBuffers zeroes the active index.
  int count = mode.center ? (bufferCount_ - 1) / 2 : activeRecord_;
  moveBuffer(recordCount_, 0);
  activateBuffers();
  ScopeExit done([&] { DataEvent(DataEventKind::DataSetChange); });
  while (count > 0 && getPriorRecord()) --count;
  // If the dataset ends before the ring is full, the remaining room is filled from above.
  getNextRecords();
  getPriorRecords();
}

void DataSet::Refresh() {
  CheckBrowseMode();
  // Resync starts from the cursor, so it must stand on the active row first.
  UpdateCursorPos();
  ScopeExit done([&] { Resync({}); });
  InternalRefresh();
}

Bookmark DataSet::GetBookmark() {
  if ((state_ == DataSetState::Browse || state_ == DataSetState::Edit ||
       state_ == DataSetState::Insert) &&
      recordCount_ > 0 && GetBookmarkFlag(*ActiveBuffer()) == BookmarkFlag::Current) {
    Bookmark b;
    GetBookmarkData(*ActiveBuffer(), b);
    return b;
  }
  return {};
}

void DataSet::GotoBookmark(const Bookmark& bookmark) {
  if (bookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(bookmark);
  // Being exact, this raises an error when the bookmarked record cannot be read, and AfterScroll
  // is then not fired.
  Resync({true, true});
  DoAfterScroll();
}

}  // namespace ds
