/*
 * Gives byte access to a memo through entry_, a working copy of the row's cached text. Calls first
 * refresh that copy from the row, fetch the text from the engine if its state is still 0, and put
 * changes back with store(). State 1 marks a loaded text and 2 a changed one. The dataset hears of
 * changes once, when the stream is destroyed.
 */
#include "data/TCB4BlobStream.h"

#include <algorithm>
#include <cstring>

#include "compat/Field4.h"
#include "data/TCB4Table.h"
#include "dataset/DatabaseError.h"

namespace data {

namespace {

std::string utf8(const QString& s) {
  return s.toUtf8().toStdString();
}

}  // namespace

TCB4BlobStream::TCB4BlobStream(TCB4Table& table, ds::Field& field, ds::BlobStreamMode mode)
    : table_(table), field_(field), fieldNo_(field.FieldNo()), mode_(mode) {
  const ds::DataSetState state = table.State();
  if (state == ds::DataSetState::Filter)
    ds::databaseError(ds::formatMessage("Cannot access field '%s' in a filter",
                                        utf8(field.DisplayName()).c_str()));
  row_ = table.ActiveRow();
  // A field already marked as modified skips these checks, as does a stream opened for reading.
  if (!field.blobModified && mode != ds::BlobStreamMode::Read) {
    if (field.ReadOnly)
      ds::databaseError(
          ds::formatMessage("Field '%s' cannot be modified", utf8(field.DisplayName()).c_str()));
    if (state != ds::DataSetState::Edit && state != ds::DataSetState::Insert)
      ds::databaseError("Dataset not in edit or insert mode");
  }
  // Without a row, or while a search key is being set, the stream stays closed: reads and writes
  // return 0 instead of raising.
  opened_ = row_ != nullptr && state != ds::DataSetState::SetKey;
  if (mode == ds::BlobStreamMode::Write) Truncate();
}

TCB4BlobStream::~TCB4BlobStream() {
  if (!opened_ || !modified_) return;
  field_.blobModified = true;
  // An exception leaving a destructor would end the program, so it goes to the table's handler
  // instead.
  try {
    table_.DataEvent(ds::DataEventKind::FieldChange, &field_);
  } catch (const std::exception& e) {
    table_.InternalHandleException(e);
  }
}

void TCB4BlobStream::refresh() {
  const int b = table_.blobIndex(field_);
  if (row_ && b >= 0) entry_ = row_->blobs[static_cast<std::size_t>(b)];
}

void TCB4BlobStream::store() {
  table_.StoreBlobEntry(*row_, field_, entry_);
}

void TCB4BlobStream::loadBlob() {
  entry_.text.clear();
  // Only a row flagged Current is read from the engine; for others the text stays empty. The
  // engine must be brought to this row first, or the memo of another record could be read.
  if (row_->flag == ds::BookmarkFlag::Current) {
    table_.SyncEngineToBuffer(*row_);
    FIELD4* f = d4fieldJ(table_.Handle(), fieldNo_);
    const long length = f4memoLen(f);
    if (length < 0) table_.RaisePendingError();
    entry_.text.assign(f4memoStr(f), static_cast<std::size_t>(std::max(length, 0L)));
    if (field_.Transliterate) entry_.text = table_.TranslateChars(entry_.text, false);
  }
  entry_.state = 1;
}

long TCB4BlobStream::getBlobSize() {
  if (!opened_) return 0;
  refresh();
  if (entry_.state != 0) return static_cast<long>(entry_.text.size());
  if (row_->flag != ds::BookmarkFlag::Current) return 0;
  table_.SyncEngineToBuffer(*row_);
  const long length = f4memoLen(d4fieldJ(table_.Handle(), fieldNo_));
  // An empty memo also has length 0, so the error code decides whether this is a failure.
  if (length < 1 && code4errorCode(table_.Handle()->codeBase, r4check) != 0)
    table_.RaisePendingError();
  return std::max(length, 0L);
}

long TCB4BlobStream::Read(char* buffer, long count) {
  if (!opened_) return 0;
  refresh();
  if (entry_.state == 0) {
    loadBlob();
    store();
  }
  const long size = static_cast<long>(entry_.text.size());
  // With 10 bytes and position 8, a request for 5 gives 2; from position 12 the remainder is -2,
  // which becomes 0.
  count = std::max(0L, std::min(count, size - position_));
  if (count > 0)
    std::memcpy(buffer, entry_.text.data() + position_, static_cast<std::size_t>(count));
  position_ += count;
  return count;
}

long TCB4BlobStream::Write(const char* buffer, long count) {
  if (!opened_ || count <= 0) return 0;
  refresh();
  // The old text is needed even for a write, since the bytes outside the written range are kept.
  if (entry_.state == 0) loadBlob();
  // Grows but never shrinks: 5 bytes at position 8 of 10 make 13. A gap left by seeking past the
  // end is filled with zero bytes.
  if (position_ + count > static_cast<long>(entry_.text.size()))
    entry_.text.resize(static_cast<std::size_t>(position_ + count));
  std::memcpy(entry_.text.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ += count;
  modified_ = true;
  entry_.state = 2;
  store();
  return count;
}

long TCB4BlobStream::Seek(long offset, Origin origin) {
  switch (origin) {
    case Origin::Begin:
      position_ = offset;
      break;
    case Origin::Current:
      position_ += offset;
      break;
    case Origin::End:
      position_ = offset + getBlobSize();
      break;
  }
  // No position before the text: a read there would copy what lies before it.
  position_ = std::max(0L, position_);
  return position_;
}

void TCB4BlobStream::Truncate() {
  if (!opened_) return;
  refresh();
  modified_ = true;
  // State 2 keeps later calls from fetching the old text again, which is why it need not be loaded
  // here.
  entry_.state = 2;
  entry_.text.clear();
  store();
}

}  // namespace data
