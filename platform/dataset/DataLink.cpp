/*
 * Keeps a link in step with the dataset behind its data source and turns the events into the
 * virtual calls a control overrides. State events refresh active_ and editing_; the others reach
 * an active link alone. The link shows a window of bufferCount_ rows that starts at firstRecord_
 * within the dataset's buffer, and the window is moved before the control hears of a change, so
 * ActiveRecord and RecordCount are right by then.
 */
#include "dataset/DataLink.h"

#include <algorithm>

#include "dataset/DataSet.h"
#include "dataset/DataSource.h"
#include "dataset/ScopeExit.h"

namespace ds {

DataLink::~DataLink() {
  if (source_) source_->RemoveLink(this);
}

void DataLink::SetDataSource(DataSource* source) {
  if (source == source_) return;
  if (source_) source_->RemoveLink(this);
  source_ = source;
  if (source_) source_->AddLink(this);
  UpdateState();
}

DataSet* DataLink::DataSetOf() const {
  return source_ ? source_->DataSetOf() : nullptr;
}

void DataLink::SetBufferCount(int count) {
  bufferCount_ = std::max(1, count);
  if (DataSet* d = DataSetOf()) d->UpdateBufferCount();
}

void DataLink::UpdateState() {
  updateState(false);
}

// Activity is settled before editing, since editing depends on it. SetKey is left out because
// values typed there are search keys, not edits of a row.
void DataLink::updateState(bool changeFollows) {
  const bool active = source_ && source_->State() != DataSetState::Inactive;
  if (active != active_) {
    active_ = active;
    firstRecord_ = 0;
    ActiveChanged();
  }
  const bool editing = active_ && !ReadOnly && isEditMode(source_->State()) &&
                       source_->State() != DataSetState::SetKey;
  if (editing != editing_) {
    editing_ = editing;
    // The whole change heard next shows it: a control is not loaded twice.
    if (!changeFollows || !active_) EditingChanged();
  }
}

// Moves the window as little as needed to hold the active row without running past the buffer.
// With 8 buffered rows, a window of 5 and active row 6, low is 2 and high is 3, so a firstRecord_
// of 0 becomes 2 and ActiveRecord gives 4.
void DataLink::updateRange() {
  DataSet* d = DataSetOf();
  if (d == nullptr) return;
  const int low = std::max(0, d->ActiveRecordIndex() - bufferCount_ + 1);
  const int high = std::min(d->ActiveRecordIndex(), std::max(0, d->BufferCount() - bufferCount_));
  firstRecord_ = std::clamp(firstRecord_, low, std::max(low, high));
}

int DataLink::ActiveRecord() const {
  DataSet* d = DataSetOf();
  return d ? d->ActiveRecordIndex() - firstRecord_ : 0;
}

int DataLink::RecordCount() const {
  DataSet* d = DataSetOf();
  if (d == nullptr) return 0;
  return std::clamp(d->BufferedRecordCount() - firstRecord_, 0, bufferCount_);
}

void DataLink::DataEvent(DataEventKind event, Field* field, int info) {
  if (event == DataEventKind::UpdateState) {
    updateState(info == kDataSetChangeFollows);
    return;
  }
  if (!active_) return;
  switch (event) {
    case DataEventKind::FieldChange:
    case DataEventKind::RecordChange:
      // While UpdateData writes the control's value to the field, the resulting change event is
      // dropped, so the control is not reloaded in the middle of its own write.
      if (!updating_) RecordChanged(field);
      break;
    case DataEventKind::DataSetChange:
      updateRange();
      DataSetChanged();
      break;
    case DataEventKind::DataSetScroll:
      firstRecord_ += info;
      updateRange();
      DataSetScrolled(info);
      break;
    case DataEventKind::LayoutChange:
      updateRange();
      LayoutChanged();
      break;
    case DataEventKind::UpdateRecord: {
      // A control whose value the field refuses raises here; the link must
      // still follow the row afterwards.
      updating_ = true;
      ScopeExit done([this] { updating_ = false; });
      UpdateData();
      break;
    }
    case DataEventKind::CheckBrowseMode:
      CheckBrowseMode();
      break;
    default:
      break;
  }
}

}  // namespace ds
