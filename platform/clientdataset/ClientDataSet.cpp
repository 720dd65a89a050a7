// The client dataset's cursor, values and posting.
#include "clientdataset/ClientDataSet.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "clientdataset/ClientDataSetError.h"
#include "clientdataset/DataSetProvider.h"
#include "dataset/DatabaseError.h"

namespace cds {

namespace {

// Whether a dataset or one nested in it holds changes not applied.
bool holdsChanges(const ClientDataSet& d) {
  // ChangeCount() covers this dataset's own level only, so the nested ones are asked in turn, down
  // to the deepest.
  if (d.ChangeCount() != 0) return true;
  for (const ClientDataSet* n : d.NestedDataSets())
    if (holdsChanges(*n)) return true;
  return false;
}

// Texts compare without trailing blanks, as fixed-width columns store them.
bool sameKeyValue(const ds::FieldValue& a, const ds::FieldValue& b) {
  const auto* sa = std::get_if<std::string>(&a);
  const auto* sb = std::get_if<std::string>(&b);
  if (sa && sb) {
    auto trim = [](std::string s) {
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    };
    // "A1  " equals "A1", but leading blanks and letter case still count.
    return trim(*sa) == trim(*sb);
  }
  // Other kinds must match in type and value, and two nulls are equal, so a null key can clash
  // with another null key.
  return a == b;
}

// Moves on whenever rows of any level are taken away, put in between or
// replaced: a master row gone takes its detail rows along.
std::atomic<std::uint64_t> rowStamp{1};

ClientRows& noRows() {
  // The rows of a nested dataset whose master stands on no row: always empty.
  thread_local ClientRows none;
  // Callers get a writable reference, and LoadRows() may even assign to it, so anything left by an
  // earlier call is dropped here.
  none.clear();
  return none;
}

}  // namespace

ClientDataSet::ClientDataSet() = default;

ClientDataSet::~ClientDataSet() {
  // Closing must happen here, while this class's overrides such as InternalClose() can still be
  // reached; in the base destructor they no longer could.
  Close();
}

void ClientDataSet::rowsChanged() {
  ++rowStamp;
}

void ClientDataSet::CreateDataSet() {
  CheckInactive();
  rows_.clear();
  rowsChanged();
  Open();
}

void ClientDataSet::SetMasterDataSet(ClientDataSet* master) {
  CheckInactive();
  master_ = master;
  // The slot is this dataset's place in nested_ and equally in every master row's details: the
  // first one linked gets 0, the next 1. Details are sized when a row is made, so link before the
  // master has rows. The master must not be null and is not owned.
  slot_ = static_cast<int>(master->nested_.size());
  master->nested_.push_back(this);
}

// For a nested dataset the answer depends on where the master stands, and the master finds its own
// row the same way, up to the top. Don't keep the reference across a move of any master.
ClientRows& ClientDataSet::Rows() {
  if (master_ == nullptr) return rows_;
  ClientRow* owner = master_->CurrentRow();
  if (owner == nullptr) return noRows();
  return owner->details[static_cast<std::size_t>(slot_)];
}

void ClientDataSet::LoadRows(ClientRows rows) {
  for (auto& r : rows) {
    // Ids go on counting through a reload: three rows with ids 1 to 3 are followed by 4 to 6, so a
    // bookmark from the old rows can't land on a new one.
    r->id = NewRowId();
    newDetailLists(*r);
  }
  Rows() = std::move(rows);
  rowsChanged();
}

void ClientDataSet::newDetailLists(ClientRow& row) const {
  row.details.resize(nested_.size());
}

const ClientDataSet::Shown& ClientDataSet::shown() {
  const ClientRows& list = Rows();
  // The cached list holds only if all three agree. The address changes when the master moves to
  // another row, the size when rows come or go, and the stamp catches what neither shows, such as
  // a row marked Deleted. The stamp starts at 0 and rowStamp at 1, so the first use always builds
  // the list.
  if (shown_.list == &list && shown_.listSize == list.size() && shown_.stamp == rowStamp)
    return shown_;
  shown_.list = &list;
  shown_.listSize = list.size();
  shown_.stamp = rowStamp;
  shown_.rows.clear();
  shown_.placeOfId.clear();
  shown_.idsRise = true;
  shown_.rows.reserve(list.size());
  for (auto& r : list)
    if (r->status != UpdateStatus::Deleted) shown_.add(r.get());
  return shown_;
}

void ClientDataSet::Shown::add(ClientRow* row) {
  // The first id that fails to rise ends the search by halving for this list. With ids 1, 4, 2 the
  // map is made when 2 arrives, filled with 1 at place 0 and 4 at place 1, and then takes 2 at
  // place 2.
  if (idsRise && !rows.empty() && rows.back()->id >= row->id) {
    idsRise = false;
    placeOfId.reserve(rows.size() + 1);
    for (std::size_t i = 0; i < rows.size(); ++i) placeOfId[rows[i]->id] = static_cast<int>(i);
  }
  if (!idsRise) placeOfId[row->id] = static_cast<int>(rows.size());
  rows.push_back(row);
}

int ClientDataSet::Shown::placeOf(int id) const {
  if (!idsRise) {
    const auto it = placeOfId.find(id);
    return it == placeOfId.end() ? -1 : it->second;
  }
  const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                   [](const ClientRow* r, int wanted) { return r->id < wanted; });
  // The search stops at the first id not below the wanted one, so it has to be compared: among 1,
  // 3, 7 a search for 4 stops at 7 and answers -1.
  return it != rows.end() && (*it)->id == id ? static_cast<int>(it - rows.begin()) : -1;
}

int ClientDataSet::shownPlace(int id) {
  return shown().placeOf(id);
}

ClientRow* ClientDataSet::CurrentRow() {
  if (!Active()) return nullptr;
  const ClientBuffer* b = activeBuffer();
  // Id 0 is a new row not yet posted. It has no stored row, so datasets nested under it show
  // nothing until it is posted.
  if (b == nullptr || b->id == 0) return nullptr;
  if (const int at = shownPlace(b->id); at >= 0) return visibleRows()[static_cast<std::size_t>(at)];
  // A row marked Deleted is no longer shown but is still in the list, and the buffer may still
  // carry its id.
  for (auto& r : Rows())
    if (r->id == b->id) return r.get();
  return nullptr;
}

ClientBuffer* ClientDataSet::activeBuffer() {
  switch (State()) {
    case ds::DataSetState::CalcFields:
      // While calculated fields are worked out, reads and writes must go to the record being
      // filled, which need not be the active one.
      return static_cast<ClientBuffer*>(CalcBuffer());
    case ds::DataSetState::Browse:
      return IsEmpty() ? nullptr : static_cast<ClientBuffer*>(ActiveBuffer());
    case ds::DataSetState::Edit:
    case ds::DataSetState::Insert:
      // No check for emptiness here: the first row of an empty dataset is typed into this buffer
      // before any row exists.
      return static_cast<ClientBuffer*>(ActiveBuffer());
    default:
      return nullptr;
  }
}

bool ClientDataSet::GetFieldData(const ds::Field& field, ds::FieldValue* value) {
  ClientBuffer* b = activeBuffer();
  if (b == nullptr) return false;
  // Stored fields number from 1, so field 1 is values[0]; a number of 0 or less marks a field kept
  // in the calculated values.
  const ds::FieldValue& v = field.FieldNo() > 0
                                ? b->values[static_cast<std::size_t>(field.FieldNo() - 1)]
                                : b->calcValues[static_cast<std::size_t>(CalcSlot(field))];
  if (std::holds_alternative<std::monostate>(v)) return false;
  // A caller may pass no target and learn only whether the field is null.
  if (value) *value = v;
  return true;
}

void ClientDataSet::SetFieldData(ds::Field& field, const ds::FieldValue* value) {
  ClientBuffer* b = activeBuffer();
  if (b == nullptr || State() == ds::DataSetState::Browse)
    ds::databaseError("Dataset not in edit or insert mode");
  // Validation comes before the store, so if it raises, the buffer keeps its old value.
  field.Validate(value ? *value : ds::FieldValue{});
  auto& slot = field.FieldNo() > 0 ? b->values[static_cast<std::size_t>(field.FieldNo() - 1)]
                                   : b->calcValues[static_cast<std::size_t>(CalcSlot(field))];
  slot = value ? *value : ds::FieldValue{};
  // Calculated values are set as part of reading a record, not by an edit, so they announce no
  // change.
  if (State() != ds::DataSetState::CalcFields) DataEvent(ds::DataEventKind::FieldChange, &field);
}

std::unique_ptr<ds::RecordBuffer> ClientDataSet::AllocRecordBuffer() {
  auto b = std::make_unique<ClientBuffer>();
  b->values.resize(static_cast<std::size_t>(GetFieldDefs().Count()));
  return b;
}

void ClientDataSet::GetBookmarkData(const ds::RecordBuffer& b, ds::Bookmark& bm) {
  const int id = static_cast<const ClientBuffer&>(b).id;
  // A bookmark is the raw bytes of the row's id, not its place, so it still finds the row after
  // others are put in before it.
  bm.assign(reinterpret_cast<const char*>(&id), sizeof id);
}

void ClientDataSet::SetBookmarkData(ds::RecordBuffer& b, const ds::Bookmark& bm) {
  if (bm.size() == sizeof(int))
    std::memcpy(&static_cast<ClientBuffer&>(b).id, bm.data(), sizeof(int));
}

ds::BookmarkFlag ClientDataSet::GetBookmarkFlag(const ds::RecordBuffer& b) {
  return static_cast<const ClientBuffer&>(b).flag;
}

void ClientDataSet::SetBookmarkFlag(ds::RecordBuffer& b, ds::BookmarkFlag f) {
  static_cast<ClientBuffer&>(b).flag = f;
}

bool ClientDataSet::BookmarkValid(const ds::Bookmark& bm) {
  if (bm.size() != sizeof(int)) return false;
  int id = 0;
  std::memcpy(&id, bm.data(), sizeof id);
  // A deleted row is not among those shown, so its bookmark is no longer valid.
  return shownPlace(id) >= 0;
}

ds::GetResult ClientDataSet::GetRecord(ds::RecordBuffer& b, ds::GetMode mode, bool) {
  const std::vector<ClientRow*>& rows = visibleRows();
  const int n = static_cast<int>(rows.size());
  switch (mode) {
    // The cursor runs from -1, before the first row, to n, after the last. With three rows, Next
    // from -1 gives places 0, 1, 2, then moves to 3 and answers Eof; Prior from there gives 2
    // again.
    case ds::GetMode::Next:
      if (pos_ >= n) return ds::GetResult::Eof;
      if (++pos_ >= n) return ds::GetResult::Eof;
      break;
    case ds::GetMode::Prior:
      if (pos_ < 0) return ds::GetResult::Bof;
      if (--pos_ < 0) return ds::GetResult::Bof;
      break;
    case ds::GetMode::Current:
      if (pos_ < 0 || pos_ >= n) return ds::GetResult::Error;
      break;
  }
  auto& buffer = static_cast<ClientBuffer&>(b);
  // The buffer gets a copy, so edits leave the row alone until InternalPost() writes them back,
  // and a cancelled edit has nothing to undo.
  buffer.values = rows[static_cast<std::size_t>(pos_)]->values;
  buffer.id = rows[static_cast<std::size_t>(pos_)]->id;
  buffer.flag = ds::BookmarkFlag::Current;
  // Comes last, since calculated fields may read the values just copied.
  GetCalcFields(buffer);
  return ds::GetResult::Ok;
}

void ClientDataSet::InternalOpen() {
  // Fetching comes before the fields are made and bound. A nested dataset skips it, as its rows
  // lie inside its master's.
  if (master_ == nullptr && provider_ != nullptr) provider_->Fetch(*this);
  if (DefaultFields()) CreateFields();
  BindFields(true);
  pos_ = -1;
  open_ = true;
}

void ClientDataSet::InternalRefresh() {
  if (holdsChanges(*this)) ds::databaseError("Must apply or cancel updates before refresh");
  // A nested level's rows come with its master's.
  if (master_ == nullptr && provider_ != nullptr) provider_->FetchRows(*this);
}

void ClientDataSet::InternalClose() {
  BindFields(false);
  DestroyDefaultFields();
  open_ = false;
  // Only a top-level dataset owns rows_; a nested one leaves its rows with the master. Clearing
  // can free rows that cached lists still point to, so rowsChanged() must follow.
  if (master_ == nullptr) rows_.clear();
  rowsChanged();
}

void ClientDataSet::InternalGotoBookmark(const ds::Bookmark& bm) {
  if (bm.size() != sizeof(int)) return;
  int id = 0;
  std::memcpy(&id, bm.data(), sizeof id);
  if (const int at = shownPlace(id); at >= 0) pos_ = at;
}

void ClientDataSet::InternalSetToRecord(ds::RecordBuffer& b) {
  ds::Bookmark bm;
  GetBookmarkData(b, bm);
  InternalGotoBookmark(bm);
}

void ClientDataSet::InternalInitRecord(ds::RecordBuffer& b) {
  auto& buffer = static_cast<ClientBuffer&>(b);
  buffer.values.assign(static_cast<std::size_t>(GetFieldDefs().Count()), ds::FieldValue{});
  // Id 0 marks the buffer as new; InternalPost() gives it a real id.
  buffer.id = 0;
}

int ClientDataSet::GetRecNo() {
  ClientBuffer* b = activeBuffer();
  if (b == nullptr || b->id == 0) return -1;
  const int at = shownPlace(b->id);
  return at < 0 ? -1 : at + 1;
}

void ClientDataSet::checkUniqueKey(const std::vector<ds::FieldValue>& values, int ownId) {
  if (KeyFields.isEmpty()) return;
  const std::vector<ds::Field*> keys = GetFieldList(KeyFields);
  // Only shown rows are compared: a deleted row's key can be used again, and rows under different
  // master rows may share one.
  for (ClientRow* r : visibleRows()) {
    // An edited row must not clash with itself. A new row comes with id 0, which no stored row
    // has, as ids start at 1.
    if (r->id == ownId) continue;
    bool same = true;
    for (ds::Field* f : keys) {
      const auto i = static_cast<std::size_t>(f->FieldNo() - 1);
      same = same && sameKeyValue(r->values[i], values[i]);
    }
    if (same) throw ClientDataSetError(kKeyViolation, "Key violation.");
  }
}

void ClientDataSet::InternalPost() {
  ds::DataSet::InternalPost();
  // A detail row belongs to a posted master row: post the master first.
  if (master_ != nullptr && ds::isEditMode(master_->State())) {
    // Posting the master can send events that reach masterMoved() here, which would leave edit
    // mode and move the cursor in the middle of this post. The flag holds that off, and the catch
    // clears it so that a failed post doesn't block later moves.
    posting_ = true;
    try {
      master_->Post();
    } catch (...) {
      posting_ = false;
      throw;
    }
    posting_ = false;
  }
  // Without a master row, Rows() would hand out the throwaway list and the new row would be lost.
  if (master_ != nullptr && master_->CurrentRow() == nullptr)
    ds::databaseError("Master record missing");
  auto& buffer = *activeBuffer();
  // Checked before anything is written, so a violation leaves rows and log untouched.
  checkUniqueKey(buffer.values, buffer.id);
  if (State() == ds::DataSetState::Edit) {
    for (auto& r : Rows()) {
      if (r->id != buffer.id) continue;
      // An Inserted row stays Inserted however often it is edited, since it has yet to be stored
      // for the first time.
      if (r->status == UpdateStatus::Unmodified) r->status = UpdateStatus::Modified;
      r->values = buffer.values;
    }
    // An edit keeps the row object and its place, so the cached list stays good without
    // rowsChanged().
    return;
  }
  auto row = std::make_shared<ClientRow>();
  row->id = NewRowId();
  row->status = UpdateStatus::Inserted;
  row->values = buffer.values;
  newDetailLists(*row);
  ClientRows& rows = Rows();
  const std::vector<ClientRow*>& visible = visibleRows();
  // Insert before the row shown at the cursor, append at the end.
  auto at = rows.end();
  // The cursor counts shown rows only, so the row is looked up in the full list by its pointer.
  // With A, a deleted B, and C, place 1 is C, and the new row goes in at index 2, after B.
  if (pos_ >= 0 && pos_ < static_cast<int>(visible.size()))
    for (auto it = rows.begin(); it != rows.end(); ++it)
      if (it->get() == visible[static_cast<std::size_t>(pos_)]) at = it;
  if (at == rows.end() && shown_.list == &rows && shown_.listSize == rows.size() &&
      shown_.stamp == rowStamp) {
    // Appended: the rows shown grow by this one and stay current.
    rows.push_back(row);
    // The new size has to be noted, or the next call of shown() would take the cache for stale and
    // build it all again.
    shown_.listSize = rows.size();
    shown_.add(row.get());
  } else {
    rows.insert(at, row);
    rowsChanged();
  }
  // The buffer takes the new id first, so that it and the cursor both stand on the posted row.
  buffer.id = row->id;
  InternalGotoBookmark(std::string(reinterpret_cast<const char*>(&row->id), sizeof row->id));
}

void ClientDataSet::InternalDelete() {
  ClientRow* current = CurrentRow();
  if (current == nullptr) return;
  ClientRows& rows = Rows();
  for (auto it = rows.begin(); it != rows.end(); ++it) {
    if (it->get() != current) continue;
    if (current->status == UpdateStatus::Inserted) {
      rows.erase(it);  // never stored: nothing to resolve
    } else {
      // A fetched row stays in Rows() with its mark, so the provider can still delete it and
      // CancelUpdates() can bring it back.
      current->status = UpdateStatus::Deleted;
    }
    rowsChanged();
    // After an erase the iterator is no longer valid, so the walk must end here.
    break;
  }
}

void ClientDataSet::DataEvent(ds::DataEventKind event, ds::Field* field, int info) {
  ds::DataSet::DataEvent(event, field, info);
  if (event == ds::DataEventKind::DataSetScroll || event == ds::DataEventKind::DataSetChange ||
      event == ds::DataEventKind::RecordChange)
    for (ClientDataSet* d : nested_) d->masterMoved();
}

void ClientDataSet::masterMoved() {
  // A closed detail dataset has no cursor to move, and one that is posting its master must keep
  // its own edit.
  if (!Active() || posting_) return;
  CheckBrowseMode();
  First();
}

}  // namespace cds
