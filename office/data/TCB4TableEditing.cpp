// The table component's changes: record locks, post, delete, memo texts
// and the following of a master dataset.
#include <cstring>

#include "data/TCB4BlobStream.h"
#include "data/TCB4Database.h"
#include "data/TCB4Table.h"
#include "dataset/DatabaseError.h"
#include "dataset/ScopeExit.h"

namespace data {

// Moves row data between the active row buffer and the engine's current record. An edit copies the
// record into the row image. A post copies the image back, assigns the memos and then writes or
// appends, and a delete goes through the same closing step. Locks are given up at the end unless
// HoldLocks is set or a transaction runs. The rest follows a master dataset, whose field values
// become this table's range keys and the first values of new rows.
void TCB4Table::InternalEdit() {
  auto& row = static_cast<CB4Row&>(*ActiveBuffer());
  if (!HasOption(toLockOnPost)) {
    Check(d4lock(handle_, d4recNo(handle_)));
    // Read the record again under the lock: another user may have written
    // it since this row was read, and the edit must start from that value.
    Check(d4refreshRecord(handle_));
  }
  // Copied after the refresh, so the image holds the record as it stands under the lock.
  row.image.assign(d4record(handle_), static_cast<std::size_t>(recordSize_));
  // An entry left in state 2 would let writeBlobs put an old memo text into this record.
  for (auto& b : row.blobs) b = BlobEntry{};
}

bool TCB4Table::keepsLocks() {
  return HoldLocks || GetDatabase().InTransaction();
}

// A failed unlock raises here. The error paths below call d4unlock unchecked, so that the first
// error is the one reported.
void TCB4Table::unlockUnlessTransaction() {
  if (!keepsLocks()) Check(d4unlock(handle_));
}

void TCB4Table::InternalInsert() {
  if (!HasOption(toLockOnPost)) unlockUnlessTransaction();
}

void TCB4Table::InternalCancel() {
  // The lock of a cancelled edit is not kept until some later write.
  if (!HasOption(toLockOnPost)) unlockUnlessTransaction();
}

void TCB4Table::InternalPost() {
  TCB4DataSet::InternalPost();
  auto& row = static_cast<CB4Row&>(*ActiveBuffer());
  if (State() == ds::DataSetState::Edit) {
    // This overwrites the whole record, memo references included, so the memos are assigned after
    // it.
    std::memcpy(d4record(handle_), row.image.data(), static_cast<std::size_t>(recordSize_));
    writeBlobs(row);
    // The copy bypassed the engine's field functions, so the record is marked as changed by hand.
    d4changed(handle_, 1);
    writeAndUnlock();
  } else {
    Check(d4appendStart(handle_, 0));
    std::memcpy(d4record(handle_), row.image.data(), static_cast<std::size_t>(recordSize_));
    writeBlobs(row);
    appendAndUnlock();
  }
}

void TCB4Table::InternalAddRecord(ds::RecordBuffer& buffer, bool) {
  auto& row = static_cast<CB4Row&>(buffer);
  Check(d4appendStart(handle_, 0));
  std::memcpy(d4record(handle_), row.image.data(), static_cast<std::size_t>(recordSize_));
  appendAndUnlock();
}

void TCB4Table::InternalDelete() {
  d4delete(handle_);
  writeAndUnlock();
}

void TCB4Table::InternalRefresh() {
  Check(d4refresh(handle_));
  Check(d4refreshRecord(handle_));
}

// Entry i of row.blobs belongs to the field numbered blobFields_[i]. An entry in a state other
// than 2 leaves the stored memo alone.
void TCB4Table::writeBlobs(CB4Row& row) {
  for (std::size_t i = 0; i < blobFields_.size(); ++i) {
    BlobEntry& entry = row.blobs[i];
    if (entry.state == 2) {
      ds::Field* field = nullptr;
      for (int f = 0; f < FieldCount(); ++f)
        if (Fields(f).FieldNo() == blobFields_[i]) field = &Fields(f);
      std::string text = entry.text;
      if (field && field->Transliterate) text = TranslateChars(text, true);
      Check(f4memoAssignN(d4fieldJ(handle_, blobFields_[i]), text.data(),
                          static_cast<unsigned>(text.size())));
    }
  }
  // Reached only when every memo was assigned. If one raises, the row keeps its entries for
  // another post.
  for (auto& entry : row.blobs) entry = BlobEntry{};
}

void TCB4Table::writeAndUnlock() {
  try {
    Check(d4write(handle_, -1));
  } catch (...) {
    // The change that could not be written is dropped from the engine's
    // record: left there, the next move or the close would write it behind
    // the user's back (a refused delete carried out after all).
    const long recNo = d4recNo(handle_);
    // The flag is cleared before d4go, which would otherwise write the changed record on leaving
    // it. An error of d4go itself is cleared, so the caller gets the write's error.
    d4changed(handle_, 0);
    if (recNo > 0 && d4go(handle_, recNo) != 0) resetPendingError();
    if (!keepsLocks()) d4unlock(handle_);
    throw;
  }
  unlockUnlessTransaction();
}

void TCB4Table::appendAndUnlock() {
  try {
    Check(d4append(handle_));
  } catch (...) {
    if (!keepsLocks()) d4unlock(handle_);
    throw;
  }
  // The engine now stands on the appended record, so a pending move no longer applies.
  pending_ = 0;
  unlockUnlessTransaction();
}

// Master and detail ---------------------------------------------------------------------

void TCB4Table::SetMasterSource(ds::DataSource* source) {
  // Tested before the link changes, so a refused source leaves the old one in place.
  if (source && IsLinkedTo(source)) ds::databaseError("Circular datalinks are not allowed");
  masterLink_.SetDataSource(source);
}

// Both bounds get the same key, which limits the table to the details of one master row. Plain
// texts go straight into the key image; other values take the field setters below.
void TCB4Table::setLinkRanges(const std::vector<ds::Field*>& masterFields) {
  QVariantList values;
  for (const ds::Field* f : masterFields) values.push_back(f->AsVariant());
  currentKey_ = kiRangeStart;
  if (putKeyTexts(keyBuffers_[kiRangeStart], values)) {
    keyBuffers_[kiRangeEnd] = keyBuffers_[kiRangeStart];
    return;
  }
  const ds::DataSetState old = SetTempState(ds::DataSetState::SetKey);
  ds::ScopeExit restore([&] { RestoreState(old); });
  std::string blank;
  initImage(blank);
  currentKey_ = kiRangeStart;
  // The buffer counts as changed from the start, so the bound is present even if the master's
  // values are blank.
  keyBuffers_[kiRangeStart] = KeyBuffer{true, 0, blank};
  for (std::size_t i = 0; i < masterFields.size(); ++i)
    IndexFields(static_cast<int>(i)).SetAsVariant(values[static_cast<qsizetype>(i)]);
  keyBuffers_[kiRangeStart].fieldCount = static_cast<int>(masterFields.size());
  keyBuffers_[kiRangeEnd] = keyBuffers_[kiRangeStart];
}

// Sets the range without moving to its first row; masterChanged does move, through ApplyRange.
void TCB4Table::checkMasterRange() {
  if (!masterLink_.Active() || masterLink_.Fields().empty()) return;
  setLinkRanges(masterLink_.Fields());
  setCursorRange();
}

void TCB4Table::masterChanged() {
  CheckBrowseMode();
  setLinkRanges(masterLink_.Fields());
  ApplyRange();
}

void TCB4Table::DoOnNewRecord() {
  if (masterLink_.Active() && !masterLink_.Fields().empty()) {
    const auto& master = masterLink_.Fields();
    for (std::size_t i = 0; i < master.size(); ++i)
      IndexFields(static_cast<int>(i)).SetAsVariant(master[i]->AsVariant());
  }
  TCB4DataSet::DoOnNewRecord();
}

std::unique_ptr<ds::BlobStream> TCB4Table::CreateBlobStream(ds::Field& field,
                                                            ds::BlobStreamMode mode) {
  return std::make_unique<TCB4BlobStream>(*this, field, mode);
}

void TCB4Table::StoreBlobEntry(const CB4Row& row, const ds::Field& field, const BlobEntry& entry) {
  // Rows other than the active and the calculated one are passed over silently.
  if (&row != ActiveBuffer() && &row != CalcBuffer()) return;
  const int b = blobIndex(field);
  if (b >= 0) const_cast<CB4Row&>(row).blobs[static_cast<std::size_t>(b)] = entry;
}

}  // namespace data
