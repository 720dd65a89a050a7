/*
 * Passes the events of one dataset on to the attached links and then to the source's own handlers.
 * Its state_ mirrors the dataset's state, or is Inactive when there is no dataset or the source is
 * disabled, and that value decides whether events get through. In the other direction, the links'
 * buffer wishes are combined into one count, which the dataset is told to read again whenever a
 * link comes or goes.
 */
#include "dataset/DataSource.h"

#include <algorithm>

#include "dataset/DataLink.h"
#include "dataset/DataSet.h"
#include "dataset/Listeners.h"

namespace ds {

DataSource::~DataSource() {
  // Detaching first tells the links of the Inactive state while they are still attached.
  SetDataSet(nullptr);
  tellEach(links_, [](DataLink* l) { l->SetDataSource(nullptr); });
}

void DataSource::SetDataSet(DataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->UnregisterDataSource(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->RegisterDataSource(this);
  setState(dataSet_ && enabled_ ? dataSet_->State() : DataSetState::Inactive);
}

void DataSource::SetEnabled(bool value) {
  enabled_ = value;
  setState(dataSet_ && enabled_ ? dataSet_->State() : DataSetState::Inactive);
}

void DataSource::setState(DataSetState value, int info) {
  if (state_ == value) {
    // Links hear of every state update, even an unchanged one, because info may matter to them;
    // OnStateChange fires on real changes only.
    notifyLinks(DataEventKind::UpdateState, nullptr, info);
    return;
  }
  state_ = value;
  notifyLinks(DataEventKind::UpdateState, nullptr, info);
  if (OnStateChange) OnStateChange(*this);
}

void DataSource::DataEvent(DataEventKind event, Field* field, int info) {
  if (event == DataEventKind::UpdateState) {
    setState(dataSet_ && enabled_ ? dataSet_->State() : DataSetState::Inactive, info);
    return;
  }
  // UpdateState is handled above this test, since otherwise an inactive source could never become
  // active again.
  if (state_ == DataSetState::Inactive) return;
  notifyLinks(event, field, info);
  switch (event) {
    case DataEventKind::FieldChange:
      if (OnDataChange) OnDataChange(*this, field);
      break;
    case DataEventKind::RecordChange:
    case DataEventKind::DataSetChange:
    case DataEventKind::DataSetScroll:
    case DataEventKind::LayoutChange:
      if (OnDataChange) OnDataChange(*this, nullptr);
      break;
    case DataEventKind::UpdateRecord:
      if (OnUpdateData) OnUpdateData(*this);
      break;
    default:
      break;
  }
}

void DataSource::notifyLinks(DataEventKind event, Field* field, int info) {
  tellEach(links_, [&](DataLink* l) { l->DataEvent(event, field, info); });
}

int DataSource::WantedBufferCount() const {
  // One row is the least, even without links; links wanting 5 and 12 give 12.
  int n = 1;
  for (const DataLink* l : links_) n = std::max(n, l->BufferCount());
  return n;
}

void DataSource::AddLink(DataLink* link) {
  links_.push_back(link);
  if (dataSet_) dataSet_->UpdateBufferCount();
}

void DataSource::RemoveLink(DataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  if (dataSet_) dataSet_->UpdateBufferCount();
}

}  // namespace ds
