// The table component's walk through the table: GetRecord with the pending
// first and last positioning, record numbers and bookmarks.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/TCB4Table.h"
#include "dataset/DatabaseError.h"
#include "dataset/ReadRunScope.h"

namespace data {

namespace {

// A bookmark that is not four bytes long gives 0, which callers treat as no record. The bytes are
// copied because they need not be aligned for an integer.
std::int32_t recnoOf(const ds::Bookmark& bookmark) {
  std::int32_t r = 0;
  if (bookmark.size() == sizeof r) std::memcpy(&r, bookmark.data(), sizeof r);
  return r;
}

}  // namespace

// Ends with 0 on the next accepted record, or with 3 at the end of the table or at the first
// record past the range. Hidden records, and those still before the range, are stepped over.
int TCB4Table::skipForward() {
  for (;;) {
    const int rc = d4skip(handle_, 1);
    if (rc != 0) return rc;
    const int accepted = RecordAccepted();
    if (accepted == 0) return 0;
    if (accepted == 3) return 3;
  }
}

// The mirror of skipForward: 4 ends the walk at the start of the table or of the range, and a
// record past the range is stepped over. GetRecord relies on that to come back from beyond the end
// bound.
int TCB4Table::skipBackward() {
  for (;;) {
    const int rc = d4skip(handle_, -1);
    if (rc != 0) return rc;
    const int accepted = RecordAccepted();
    if (accepted == 0) return 0;
    if (accepted == 4) return 4;
  }
}

int TCB4Table::seekText(const std::string& key, bool date) {
  // A date key is sought by its date text; other keys by their bytes, so
  // that a wide key with zero bytes is sought whole.
  if (date) return d4seek(handle_, key.c_str());
  return d4seekN(handle_, key.data(), static_cast<short>(key.size()));
}

int TCB4Table::seekBound(const RangeBound& bound) {
  if (bound.numeric) return d4seekDouble(handle_, bound.number);
  return seekText(bound.text, bound.date);
}

// The memo cache is emptied because the buffer may have held another record, whose texts would
// otherwise be shown. Calculated fields come last, since they draw on the row filled above.
void TCB4Table::fillRow(CB4Row& row) {
  row.image.assign(d4record(handle_), static_cast<std::size_t>(recordSize_));
  row.recNo = static_cast<std::int32_t>(d4recNo(handle_));
  row.updateStatus = 0;
  row.flag = ds::BookmarkFlag::Current;
  for (auto& b : row.blobs) b = BlobEntry{};
  row.bookmark = row.recNo;
  GetCalcFields(row);
}

// A pending first or last position overrides the mode and is used up by this call. Otherwise the
// engine is taken back to where the walk stood and moved by the mode. The buffer is filled on Ok
// alone.
ds::GetResult TCB4Table::GetRecord(ds::RecordBuffer& buffer, ds::GetMode mode, bool doCheck) {
  ++RecordReads;
  int answer = 0;
  if (pending_ != 0) {
    returnPosition_ = 0;
    if (pending_ == 1) {
      if (rangeActive_ && rangeStart_.present) {
        // 2 means no record has the start key but the engine stands on the next one, which is
        // where the range begins: with keys A and C, a start of B stands on C.
        answer = seekBound(rangeStart_);
        if (answer == 2) answer = 0;
      } else {
        answer = d4top(handle_);
      }
      if (answer == 0 && RecordAccepted() != 0) answer = skipForward();
    } else {
      // A range without an end bound is open at the end.
      if (rangeActive_ && rangeEnd_.present) {
        // The seek reaches the first record of the end key, so the walk goes on past its
        // duplicates and then back. With keys 1, 2, 2, 3 and end 2 it passes the second 2, meets
        // 3, and returns to the second 2.
        answer = seekBound(rangeEnd_);
        while (answer == 0) answer = skipForward();
        if (answer == 2 || answer == 3) answer = skipBackward();
      } else {
        answer = d4bottom(handle_);
        if (answer == 0 && RecordAccepted() != 0) answer = skipBackward();
      }
    }
    pending_ = 0;
  } else {
    // The engine may stand on the append record or on a buffer's record, so a step from there
    // would start at the wrong place. The position left for an append takes precedence over the
    // other.
    if (returnPosition_ > 0)
      d4go(handle_, returnPosition_);
    else if (savedPosition_ > 0)
      d4go(handle_, savedPosition_);
    switch (mode) {
      case ds::GetMode::Next:
        answer = skipForward();
        break;
      case ds::GetMode::Prior:
        answer = skipBackward();
        break;
      case ds::GetMode::Current:
        // A record that is no longer accepted answers 2, which becomes an Error result without an
        // exception even when doCheck is set.
        answer = RecordAccepted() != 0 ? 2 : 0;
        break;
    }
  }
  returnPosition_ = 0;
  savedPosition_ = -1;
  if (answer == 3) return ds::GetResult::Eof;
  if (answer == 4) return ds::GetResult::Bof;
  if (answer != 0) {
    if (doCheck && answer != 2) Check(answer);
    resetPendingError();
    return ds::GetResult::Error;
  }
  if (mode == ds::GetMode::Current) {
    if (d4bof(handle_)) return ds::GetResult::Bof;
    if (d4eof(handle_)) return ds::GetResult::Eof;
  }
  fillRow(static_cast<CB4Row&>(buffer));
  return ds::GetResult::Ok;
}

// The grid's rows: the engine walks from the record on while the dataset
// stays where it is; the grid keeps each record's bytes.
int TCB4Table::ReadRecords(const ds::Bookmark& from, bool forward, int count,
                           const std::vector<ds::Field*>& fields, const RecordSink& take) {
  // -1 tells the caller that this quick way does not apply, before the engine has been moved; 0
  // means that there were no rows.
  if (State() != ds::DataSetState::Browse || recnoOf(from) < 1) return -1;
  for (const ds::Field* f : fields)
    if (f && (f->dataSet() != this || f->Kind() != ds::FieldKind::Data || f->FieldNo() <= 0 ||
              f->IsBlob() || f->OnGetText))
      return -1;
  CursorPosChanged();
  const auto size = static_cast<std::size_t>(recordSize_);
  int read = 0;
  {
    // The rows are one read: other programs' changes are looked for once.
    ds::ReadRunScope run(*this, forward, count + 1);
    InternalGotoBookmark(from);
    while (read < count) {
      const int answer = forward ? skipForward() : skipBackward();
      // Reaching an end is no error; the count returned is then smaller than the one asked for.
      if (answer == 3 || answer == 4) break;
      if (answer != 0) {
        if (answer != 2) Check(answer);
        resetPendingError();
        break;
      }
      const auto recno = static_cast<std::int32_t>(d4recNo(handle_));
      // The view lies on the engine's own record, which the next skip overwrites, so take must
      // copy what it keeps.
      take(ds::Bookmark(reinterpret_cast<const char*>(&recno), sizeof recno),
           std::string_view(d4record(handle_), size));
      ++read;
    }
    // Code that reads the engine's record itself finds the dataset's again
    // (often among the records the run brought).
    UpdateCursorPos();
  }
  return read;
}

void TCB4Table::BeginReadRun(bool forward, int rows) {
  // Runs may nest; the outermost one creates the read run and sets its direction and size. A
  // remote or closed table is counted too, so that the calls stay paired.
  if (readRuns_++ == 0 && handle_ && !handle_->remote)
    readRun_.emplace(*handle_->table, handle_->core.get(), forward,
                     static_cast<std::size_t>(std::max(rows, 1)));
}

void TCB4Table::EndReadRun() {
  // The run goes when the last nested call ends. A surplus call leaves the count at zero.
  if (readRuns_ > 0 && --readRuns_ == 0) readRun_.reset();
}

// Visits the accepted records from the bookmark on, its own included, until visit returns false or
// the range ends. A starting record past the range gives no visit; one that is hidden or before
// the range is passed over.
void TCB4Table::WalkFrom(const ds::Bookmark& from, const std::function<bool()>& visit) {
  CheckBrowseMode();
  if (recnoOf(from) < 1) return;
  CursorPosChanged();
  InternalGotoBookmark(from);
  const int accepted = RecordAccepted();
  int answer = accepted == 0 || accepted == 3 ? accepted : skipForward();
  while (answer == 0 && visit()) answer = skipForward();
  if (answer != 0 && answer != 3) {
    if (answer != 2) Check(answer);
    resetPendingError();
  }
  UpdateCursorPos();
}

void TCB4Table::GoToRecordNo(std::int32_t recno) {
  if (recno <= 0) {
    // The first position is kept when several such calls follow one another, so GetRecord can
    // return to the record before the append.
    if (returnPosition_ == 0) returnPosition_ = static_cast<std::int32_t>(d4recNo(handle_));
    // The changed mark is cleared before moving, because the engine would otherwise write the
    // record's pending changes as it leaves it.
    d4changed(handle_, 0);
    Check(d4appendStart(handle_, 0));
  } else {
    returnPosition_ = 0;
    d4changed(handle_, 0);
    Check(d4go(handle_, recno));
  }
}

void TCB4Table::InternalGotoBookmark(const ds::Bookmark& bookmark) {
  savedPosition_ = -1;
  GoToRecordNo(recnoOf(bookmark));
}

void TCB4Table::InternalSetToRecord(ds::RecordBuffer& buffer) {
  ds::Bookmark b;
  GetBookmarkData(buffer, b);
  InternalGotoBookmark(b);
}

void TCB4Table::SyncEngineToBuffer(const CB4Row& row) {
  // A position already remembered is kept, so repeated calls still lead GetRecord back to the
  // place before the first one. If the engine is on the row's record already, there is nothing to
  // remember.
  if (savedPosition_ == -1) {
    const auto current = static_cast<std::int32_t>(d4recNo(handle_));
    savedPosition_ = current == row.recNo ? -1 : current;
  }
  GoToRecordNo(row.recNo);
}

// Counts the records in the table, with deleted, filtered and out-of-range ones included.
int TCB4Table::GetRecordCount() {
  CheckActive();
  return static_cast<int>(d4recCount(handle_));
}

int TCB4Table::GetRecNo() {
  CheckActive();
  const int n = static_cast<int>(d4recCount(handle_));
  int result = 0;
  const bool sequence = HasOption(toSequenceIndex);
  if (!indexName_.isEmpty() && sequence) {
    // The number is a share of the range's span in the tag. With 200 records, a start of 0.25, a
    // span of 0.5 and a position of 0.5, it is 0.25 * 200 / 0.5 = 100. It is an estimate, hence
    // the clamp.
    UpdateCursorPos();
    if (rangeSpan_ != 0)
      result = static_cast<int>(
          std::lround((d4position(handle_) - rangeStartPosition_) * n / rangeSpan_));
    else
      result = n / 2;
    result = std::clamp(result, 0, n);
  } else if (n > 0 && !IsEmpty()) {
    const auto* row = static_cast<const CB4Row*>(
        State() == ds::DataSetState::CalcFields ? CalcBuffer() : ActiveBuffer());
    result = row ? row->recNo : 0;
  }
  if (sequence) {
    if (Bof()) return 0;
    if (Eof()) return n;
  }
  return result;
}

void TCB4Table::SetRecNo(int value) {
  CheckBrowseMode();
  if (!IsSequenced() || value == RecNo() || value < 1 ||
      (!indexName_.isEmpty() && !HasOption(toSequenceIndex)))
    return;
  DoBeforeScroll();
  if (!indexName_.isEmpty()) {
    const int n = static_cast<int>(d4recCount(handle_));
    if (n < 1) {
      value = 0;
    } else {
      // Reverses the sum in GetRecNo: 100 of 200 with span 0.5 and start 0.25 gives 0.5. The
      // record found there then supplies the physical number to go to.
      const double at =
          rangeSpan_ != 0 ? rangeSpan_ * value / n + rangeStartPosition_ : rangeStartPosition_;
      const int rc = d4positionSet(handle_, at);
      if (rc == 3)
        value = n;
      else if (rc != 0)
        Check(rc);
      else
        value = static_cast<int>(d4recNo(handle_));
    }
  }
  if (value > 0) {
    savedPosition_ = -1;
    GoToRecordNo(value);
  }
  Resync({false, true});
  DoAfterScroll();
}

bool TCB4Table::IsSequenced() {
  return HasOption(toSequenceIndex) || (indexName_.isEmpty() && !Filtered());
}

// Moves the engine to the record to test it, so the dataset's position is marked as changed first.
// A record that exists but is hidden or outside the range counts as not valid.
bool TCB4Table::BookmarkValid(const ds::Bookmark& bookmark) {
  if (handle_ == nullptr || bookmark.size() != 4) return false;
  const std::int32_t r = recnoOf(bookmark);
  if (r < 1 || r > d4recCount(handle_)) return false;
  CursorPosChanged();
  d4changed(handle_, 0);
  if (d4go(handle_, r) != 0) {
    resetPendingError();
    return false;
  }
  return RecordAccepted() == 0;
}

// Orders by record number and not by the selected tag. If either bookmark is not valid the answer
// is 1.
int TCB4Table::CompareBookmarks(const ds::Bookmark& a, const ds::Bookmark& b) {
  if (a == b) return 0;
  if (BookmarkValid(a) && BookmarkValid(b)) {
    const std::int32_t x = recnoOf(a), y = recnoOf(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  return 1;
}

void TCB4Table::GotoCurrent(TCB4Table& other) {
  CheckBrowseMode();
  other.CheckBrowseMode();
  if (DatabaseName().compare(other.DatabaseName(), Qt::CaseInsensitive) != 0 ||
      TableName().compare(other.TableName(), Qt::CaseInsensitive) != 0)
    ds::databaseError("Source and destination tables are incompatible");
  // The other table's engine may stand elsewhere, so it is first brought to its current row.
  other.UpdateCursorPos();
  InternalGotoBookmark(other.GetBookmark());
  DoBeforeScroll();
  Resync({true, true});
  DoAfterScroll();
}

void TCB4Table::ResetCursor() {
  try {
    CursorPosChanged();
    Check(d4top(handle_));
    Resync({true, false});
  } catch (const ds::DatabaseError&) {
    // A read error is answered by starting again at the first record; other errors go on to the
    // caller.
    if (lastError_ != xb::e4read) throw;
    SetState(ds::DataSetState::Browse);
    First();
  }
}

}  // namespace data
