/*
 * Runs the part of a dataset that does not depend on where its rows are stored: opening and
 * closing, the field list, states, events and calculated values. Storage is reached through the
 * Internal operations. Opening reads the first rows before the data sources are told, while
 * closing tells them before the buffers go. Later changes pass through DataEvent, which updates
 * the dataset's own state first and then forwards the event unless a temporary state or
 * DisableControls holds it back.
 */
#include "dataset/DataSet.h"

#include <algorithm>

#include "dataset/DataSource.h"
#include "dataset/DatabaseError.h"
#include "dataset/Listeners.h"
#include "dataset/ScopeExit.h"

namespace ds {

namespace {

std::string utf8(const QString& s) {
  return s.toUtf8().toStdString();
}

}  // namespace

DataSet::DataSet() = default;

DataSet::~DataSet() {
  // Concrete datasets close themselves; here only the sources let go. The
  // concrete part is gone by now, so nothing of it may be asked meanwhile.
  destroying_ = true;
  tellEach(dataSources_, [](DataSource* s) { s->SetDataSet(nullptr); });
}

void DataSet::CheckActive() const {
  if (state_ == DataSetState::Inactive)
    databaseError("Cannot perform this operation on a closed dataset");
}

void DataSet::CheckInactive() const {
  if (state_ != DataSetState::Inactive)
    databaseError("Cannot perform this operation on an open dataset");
}

// An error while the cursor opens resets the state directly, without an event, because the sources
// have not yet heard of the opening. An error raised by AfterOpen comes too late for that: the
// dataset stays open.
void DataSet::SetActive(bool value) {
  if (value == Active()) return;
  if (value) {
    fire(BeforeOpen);
    try {
      openCursor();
    } catch (...) {
      state_ = DataSetState::Inactive;
      closeCursor();
      throw;
    }
    DataEvent(DataEventKind::UpdateState);
    fire(AfterOpen);
    if (!IsEmpty()) DoAfterScroll();
  } else {
    fire(BeforeClose);
    // The sources turn inactive while the buffers still exist, so no control reads a row that is
    // already gone.
    SetState(DataSetState::Inactive);
    closeCursor();
    fire(AfterClose);
  }
}

void DataSet::openCursor() {
  state_ = DataSetState::Opening;
  // Remembered before InternalOpen can create fields: DestroyDefaultFields later clears the list
  // only if it was empty here, so fields added beforehand survive a close.
  defaultFields_ = fields_.empty();
  InternalOpen();
  UpdateBufferCount();
  // The first rows are read in browse state; the sources hear of it after.
  state_ = DataSetState::Browse;
  modified_ = false;
  ClearBuffers();
  getNextRecord();
  getNextRecords();
  bof_ = true;
}

void DataSet::closeCursor() {
  setBufferCount(0);
  // After a failed open the cursor may never have come up, hence the test.
  if (IsCursorOpen()) InternalClose();
  calcBuffer_ = nullptr;
}

// Fields ---------------------------------------------------------------------

Field& DataSet::AddField(std::unique_ptr<Field> field) {
  field->dataSet_ = this;
  fields_.push_back(std::move(field));
  // fieldKeys_ runs parallel to fields_: a place found in one is used as an index into the other,
  // so both must grow and be cleared together.
  fieldKeys_.add(fields_.back()->FieldName());
  DataEvent(DataEventKind::FieldListChange);
  return *fields_.back();
}

Field* DataSet::FindField(const QString& name) const {
  const int i = fieldKeys_.find(
      name, [&](std::size_t at) -> const QString& { return fields_[at]->FieldName(); });
  return i < 0 ? nullptr : fields_[static_cast<std::size_t>(i)].get();
}

Field& DataSet::FieldByName(const QString& name) const {
  Field* f = FindField(name);
  if (f == nullptr) databaseError(formatMessage("Field '%s' not found", utf8(name).c_str()));
  return *f;
}

std::vector<Field*> DataSet::GetFieldList(const QString& names) const {
  std::vector<Field*> list;
  for (const QString& part : names.split(u';')) {
    const QString name = part.trimmed();
    if (!name.isEmpty()) list.push_back(&FieldByName(name));
  }
  return list;
}

void DataSet::CreateFields() {
  fields_.reserve(fields_.size() + static_cast<std::size_t>(fieldDefs_.Count()));
  fieldKeys_.reserve(fields_.capacity());
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const FieldDef& d = fieldDefs_[i];
    if (d.dataType == FieldType::Unknown) continue;
    auto f = std::make_unique<Field>(d.name, d.dataType, d.size);
    f->Precision = d.precision;
    f->Required = d.required;
    AddField(std::move(f));
  }
}

// Ties each field to where its value lives. Calculated and lookup fields get slots in calcValues,
// numbered in field order: for a list of Data, Calculated, Lookup the slots are 0 and 1 and
// calcCount_ ends as 2. The other fields take the fieldNo of the def with their name, and a
// missing def raises. Unbinding leaves calcCount_ at 0.
void DataSet::BindFields(bool binding) {
  calcCount_ = 0;
  FieldNameKeys defKeys;
  if (binding)
    for (int i = 0; i < fieldDefs_.Count(); ++i) defKeys.add(fieldDefs_[i].name);
  const auto defName = [&](std::size_t at) -> const QString& {
    return fieldDefs_[static_cast<int>(at)].name;
  };
  for (std::size_t at = 0; at < fields_.size(); ++at) {
    Field* f = fields_[at].get();
    if (!binding) {
      f->calcSlot_ = -1;
      continue;
    }
    if (f->kind_ == FieldKind::Calculated || f->kind_ == FieldKind::Lookup) {
      f->fieldNo_ = -1;
      f->calcSlot_ = calcCount_++;
    } else {
      const int i = defKeys.find(f->FieldName(), fieldKeys_[at], defName);
      if (i < 0) databaseError(formatMessage("Field '%s' not found", utf8(f->FieldName()).c_str()));
      f->fieldNo_ = fieldDefs_[i].fieldNo;
    }
  }
}

void DataSet::DestroyDefaultFields() {
  if (!defaultFields_) return;
  fields_.clear();
  fieldKeys_.clear();
  defaultFields_ = false;
}

// States and events ------------------------------------------------------------

void DataSet::SetState(DataSetState value) {
  // Setting the state it already has does nothing, so modified_ is kept too.
  if (state_ == value) return;
  state_ = value;
  modified_ = false;
  DataEvent(DataEventKind::UpdateState);
}

// Changes the state silently: while tempDepth_ is above 0, DataEvent forwards nothing. The caller
// keeps the returned state and must hand it to RestoreState; modified_ goes on a stack, so nested
// pairs must close in reverse order.
DataSetState DataSet::SetTempState(DataSetState value) {
  const DataSetState old = state_;
  savedModified_.push_back(modified_);
  state_ = value;
  ++tempDepth_;
  modified_ = false;
  return old;
}

void DataSet::RestoreState(DataSetState value) {
  state_ = value;
  --tempDepth_;
  modified_ = savedModified_.back();
  savedModified_.pop_back();
}

void DataSet::DataEvent(DataEventKind event, Field* field, int info) {
  switch (event) {
    case DataEventKind::FieldChange:
      if (field && (field->Kind() == FieldKind::Data || field->Kind() == FieldKind::InternalCalc))
        modified_ = true;
      // Recalculation runs in the CalcFields state, so values set during it fail this test and
      // cannot start another recalculation.
      if ((state_ == DataSetState::Edit || state_ == DataSetState::Insert) && AutoCalcFields &&
          calcCount_ > 0 && ActiveBuffer())
        CalculateFields(*ActiveBuffer());
      if (field && (state_ == DataSetState::Edit || state_ == DataSetState::Insert))
        field->Change();
      break;
    case DataEventKind::PropertyChange:
      fieldDefs_.updated = false;
      break;
    default:
      break;
  }
  // Events in a temporary state are lost for good, whereas those under DisableControls leave a
  // mark that EnableControls answers with one full refresh. The work above is done in both cases.
  if (tempDepth_ > 0) return;
  if (disableCount_ > 0) {
    pendingEvents_ = true;
    return;
  }
  tellEach(dataSources_, [&](DataSource* s) { s->DataEvent(event, field, info); });
}

void DataSet::DisableControls() {
  ++disableCount_;
}

// Calls nest: after two DisableControls only the second EnableControls refreshes, and a surplus
// call is ignored. The state goes first, flagged so that links skip EditingChanged when the full
// change is about to show it.
void DataSet::EnableControls() {
  if (disableCount_ == 0 || --disableCount_ > 0 || !pendingEvents_) return;
  pendingEvents_ = false;
  DataEvent(DataEventKind::UpdateState, nullptr, kDataSetChangeFollows);
  DataEvent(DataEventKind::DataSetChange);
}

void DataSet::RegisterDataSource(DataSource* source) {
  if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end())
    dataSources_.push_back(source);
  UpdateBufferCount();
}

void DataSet::UnregisterDataSource(DataSource* source) {
  dataSources_.erase(std::remove(dataSources_.begin(), dataSources_.end(), source),
                     dataSources_.end());
  if (!destroying_) UpdateBufferCount();
}

// The buffer must serve the most demanding source: wishes of 1 and 12 rows give 12, and no source
// at all gives 1. With the cursor closed nothing happens; openCursor calls this again.
void DataSet::UpdateBufferCount() {
  if (!IsCursorOpen()) return;
  int wanted = 1;
  for (DataSource* s : dataSources_) wanted = std::max(wanted, s->WantedBufferCount());
  setBufferCount(wanted);
}

// Follows the chain from source to dataset to that dataset's own source, to tell whether it leads
// back here. The guard ends the walk if the chain loops without passing through this dataset.
bool DataSet::IsLinkedTo(DataSource* source) {
  for (int guard = 0; source != nullptr && guard < 1000; ++guard) {
    DataSet* d = source->DataSetOf();
    if (d == nullptr) break;
    if (d == this) return true;
    source = d->GetDataSource();
  }
  return false;
}

// Calculated fields ------------------------------------------------------------

void DataSet::ClearCalcFields(RecordBuffer& buffer) {
  buffer.calcValues.assign(static_cast<std::size_t>(calcCount_), FieldValue{});
}

void DataSet::GetCalcFields(RecordBuffer& buffer) {
  if (calcCount_ > 0) CalculateFields(buffer);
}

// Lookups are filled before OnCalcFields fires, so the handler can use their results. The state is
// restored even when the handler raises.
void DataSet::CalculateFields(RecordBuffer& buffer) {
  calcBuffer_ = &buffer;
  const DataSetState old = SetTempState(DataSetState::CalcFields);
  ScopeExit restore([&] { RestoreState(old); });
  ClearCalcFields(buffer);
  for (auto& f : fields_)
    if (f->Lookup()) calculateLookup(*f);
  fire(OnCalcFields);
}

void DataSet::calculateLookup(Field& field) {
  // The field keeps the blank value ClearCalcFields gave it.
  if (field.LookupDataSet == nullptr || !field.LookupDataSet->Active()) return;
  const std::vector<Field*> keys = GetFieldList(field.KeyFields);
  QVariant values;
  // A single key is passed as a plain value, several as a list in the order of KeyFields.
  if (keys.size() == 1) {
    values = keys.front()->AsVariant();
  } else {
    QVariantList list;
    for (Field* k : keys) list.push_back(k->AsVariant());
    values = list;
  }
  field.SetAsVariant(
      field.LookupDataSet->Lookup(field.LookupKeyFields, values, field.LookupResultField));
}

// Base behaviour of the overridable operations --------------------------------

void DataSet::InitRecord(RecordBuffer& buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  SetBookmarkFlag(buffer, BookmarkFlag::Inserted);
}

void DataSet::InternalPost() {
  checkRequiredFields();
}

// Raises at the first empty field. Read-only and non-data fields are passed over.
void DataSet::checkRequiredFields() {
  for (auto& f : fields_)
    if (f->Required && !f->ReadOnly && f->Kind() == FieldKind::Data && f->IsNull())
      databaseError(formatMessage("Field '%s' must have a value", utf8(f->DisplayName()).c_str()));
}

void DataSet::DoOnNewRecord() {
  fire(OnNewRecord);
}

int DataSet::CompareBookmarks(const Bookmark& a, const Bookmark& b) {
  if (a == b) return 0;
  return a < b ? -1 : 1;
}

// A dataset without its own search finds nothing; the provider's locateByKey reports that as a
// changed record.
bool DataSet::Locate(const QString&, const QVariant&, LocateOptions) {
  return false;
}

QVariant DataSet::Lookup(const QString&, const QVariant&, const QString&) {
  return {};
}

// Null means the dataset offers no blob streams, so callers must test the result.
std::unique_ptr<BlobStream> DataSet::CreateBlobStream(Field&, BlobStreamMode) {
  return nullptr;
}

}  // namespace ds
