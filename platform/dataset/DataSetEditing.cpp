// Editing: the edit and insert states, post, cancel and delete.
#include "dataset/DataSet.h"
#include "dataset/DatabaseError.h"

namespace ds {

void DataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(DataEventKind::CheckBrowseMode);
  switch (state_) {
    case DataSetState::Edit:
    case DataSetState::Insert:
      UpdateRecord();
      // Tested only after UpdateRecord, during which the data sources may still hand in values. An
      // untouched row is cancelled, not posted.
      if (modified_)
        Post();
      else
        Cancel();
      break;
    case DataSetState::SetKey:
      Post();
      break;
    default:
      break;
  }
}

void DataSet::UpdateRecord() {
  switch (state_) {
    case DataSetState::Edit:
    case DataSetState::Insert:
    case DataSetState::SetKey:
    case DataSetState::CalcFields:
    case DataSetState::Filter:
    case DataSetState::NewValue:
    case DataSetState::InternalCalc:
      break;
    default:
      // Post calls this first, so posting in Browse state ends in this error.
      databaseError("Dataset not in edit or insert mode");
  }
  DataEvent(DataEventKind::UpdateRecord);
}

void DataSet::checkOperation(void (DataSet::*operation)(), const ErrorEvent& onError) {
  for (;;) {
    try {
      // Repeated on each attempt, as a failed operation or the handler may have moved the cursor.
      UpdateCursorPos();
      (this->*operation)();
      return;
    } catch (const DatabaseError& e) {
      DataAction action = DataAction::Fail;
      if (onError) onError(*this, e, action);
      // Fail is the default, so without a handler the original error goes on to the caller. Retry
      // passes both tests and loops.
      if (action == DataAction::Fail) throw;
      if (action == DataAction::Abort) throw AbortError();
    }
  }
}

void DataSet::Edit() {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  if (recordCount_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  if (!CanModify()) databaseError("Cannot modify a read-only dataset");
  fire(BeforeEdit);
  // Runs before the state changes, so a failure leaves the dataset browsing.
  checkOperation(&DataSet::InternalEdit, OnEditError);
  GetCalcFields(*ActiveBuffer());
  SetState(DataSetState::Edit);
  DataEvent(DataEventKind::RecordChange);
  fire(AfterEdit);
}

void DataSet::beginInsertAppend() {
  CheckBrowseMode();
  if (!CanModify()) databaseError("Cannot modify a read-only dataset");
  fire(BeforeInsert);
  DoBeforeScroll();
}

void DataSet::endInsertAppend() {
  SetState(DataSetState::Insert);
  try {
    DoOnNewRecord();
  } catch (...) {
    // When a new-record handler throws, the half-made row is given up: back to Browse, and the
    // ring is read again from the cursor.
    UpdateCursorPos();
    SetState(DataSetState::Browse);
    Resync({});
    throw;
  }
  // Values set while the row was initialised do not count as changes, so leaving the row untouched
  // cancels it.
  modified_ = false;
  DataEvent(DataEventKind::DataSetChange);
  fire(AfterInsert);
  DoAfterScroll();
}

void DataSet::Insert() {
  beginInsertAppend();
  // Taken before the spare moves in, since the active row is the new one afterwards.
  const Bookmark old = GetBookmark();
  // The spare becomes the active row and the rows from there shift down. In a full ring A B C with
  // B active, the result is A, new, B, and C becomes the spare.
  moveBuffer(recordCount_, activeRecord_);
  RecordBuffer& b = *ActiveBuffer();
  InitRecord(b);
  if (recordCount_ == 0)
    SetBookmarkFlag(b, BookmarkFlag::Bof);
  else
    SetBookmarkData(b, old);
  if (recordCount_ < bufferCount_) ++recordCount_;
  CursorPosChanged();
  InternalInsert();
  endInsertAppend();
}

void DataSet::Append() {
  beginInsertAppend();
  ClearBuffers();
  RecordBuffer& b = *buffer(0);
  InitRecord(b);
  // The Eof flag sends the cursor to the end, so getPriorRecords fills the ring with the last
  // records above the new row: with 4 buffers, up to 3 of them.
  SetBookmarkFlag(b, BookmarkFlag::Eof);
  recordCount_ = 1;
  activeRecord_ = 0;
  bof_ = false;
  getPriorRecords();
  InternalInsert();
  endInsertAppend();
}

void DataSet::Post() {
  UpdateRecord();
  // SetKey state passes UpdateRecord but has nothing to post here.
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  DataEvent(DataEventKind::CheckBrowseMode);
  fire(BeforePost);
  // If this throws, the state stays Edit or Insert and the entered values remain in the buffer.
  checkOperation(&DataSet::InternalPost, OnPostError);
  SetState(DataSetState::Browse);
  Resync({});
  fire(AfterPost);
}

void DataSet::Cancel() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  DataEvent(DataEventKind::CheckBrowseMode);
  fire(BeforeCancel);
  UpdateCursorPos();
  // An inserted row has no edit to undo; Resync drops it by reading the ring again.
  if (state_ == DataSetState::Edit) InternalCancel();
  SetState(DataSetState::Browse);
  Resync({});
  fire(AfterCancel);
}

void DataSet::Delete() {
  CheckActive();
  // A row still being inserted is not stored yet, so deleting it means cancelling.
  if (state_ == DataSetState::Insert || state_ == DataSetState::SetKey) {
    Cancel();
    return;
  }
  if (recordCount_ == 0) databaseError("Cannot perform this operation on an empty dataset");
  if (!CanModify()) databaseError("Cannot modify a read-only dataset");
  DataEvent(DataEventKind::CheckBrowseMode);
  fire(BeforeDelete);
  DoBeforeScroll();
  checkOperation(&DataSet::InternalDelete, OnDeleteError);
  SetState(DataSetState::Browse);
  // If the deleted record can no longer be read, this settles on the next one, or on the prior one
  // after deleting the last.
  Resync({});
  fire(AfterDelete);
  DoAfterScroll();
}

}  // namespace ds
