// Appending and writing records, with their memo texts and the observers.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/FieldCodec.h"
#include "xbase/Table.h"

namespace xb {

namespace {
// Gathered appends are written once they fill this much.
constexpr std::size_t kAppendBufferLimit = 256 * 1024;

// A record lock taken for one change, let go when the scope ends.
class ScopedRecordLock {
 public:
  ScopedRecordLock() = default;
  ~ScopedRecordLock() {
    if (fd_ >= 0) filelock::unlock(fd_, lockoffset::record(recno_), 1);
  }
  ScopedRecordLock(const ScopedRecordLock&) = delete;
  ScopedRecordLock& operator=(const ScopedRecordLock&) = delete;
  int take(int fd, std::uint32_t recno, const LockPolicy& policy) {
    int rc = filelock::lock(fd, lockoffset::record(recno), 1, LockMode::Exclusive, policy);
    if (rc == 0) {
      fd_ = fd;
      recno_ = recno;
    }
    return rc;
  }

 private:
  int fd_ = -1;
  std::uint32_t recno_ = 0;
};

}  // namespace

int Table::appendStart() {
  if (int rc = leaveRecord(); rc != 0) return rc;
  blankBuffer();
  appending_ = true;
  changed_ = false;
  recno_ = 0;
  eof_ = false;
  bof_ = false;
  return 0;
}

int Table::appendBlank() {
  if (int rc = appendStart(); rc != 0) return rc;
  return append();
}

int Table::blank() {
  char deletion = buffer_[0];
  blankBuffer();
  buffer_[0] = deletion;
  changed_ = true;
  return 0;
}

int Table::deleteRecord() {
  buffer_[0] = '*';
  changed_ = true;
  return 0;
}

int Table::recall() {
  buffer_[0] = ' ';
  changed_ = true;
  return 0;
}

int Table::lockHeader() {
  return filelock::lockInTurn(file_.fd(), lockoffset::kHeader, 1, strongLock_,
                              engine_.settings.lockPolicy(), lockoffset::kHeaderTurn);
}

void Table::unlockHeader() {
  filelock::unlock(file_.fd(), lockoffset::kHeader, 1);
}

int Table::writeMemos(bool gather) {
  for (std::size_t i = 0; i < pendingMemo_.size(); ++i) {
    if (!pendingMemo_[i]) continue;
    const FieldInfo& f = header_.fields[i];
    if (!memo_) return fail(e4memoCorrupt, "table " + path_ + " has no memo file");
    std::uint32_t block = 0;
    std::string error;
    int rc = memo_->write(*pendingMemo_[i], MemoFile::kText, engine_.settings.lockPolicy(), block,
                          error, gather);
    if (rc == r4locked) return rc;
    if (rc != 0) return fail(rc, error);
    fieldcodec::putMemoBlock(f, block, buffer_.data() + f.offset);
    pendingMemo_[i].reset();
  }
  return 0;
}

bool Table::followed() const {
  return std::any_of(observers_.begin(), observers_.end(),
                     [](const RecordObserver* o) { return o->following(); });
}

int Table::notify(std::uint32_t recno, std::string_view oldImage) {
  observersOwed_ = true;
  int result = 0;
  for (RecordObserver* o : observers_) {
    int rc = o->recordWritten(*this, recno, oldImage, buffer_);
    if (rc < 0 && result == 0) result = rc;
  }
  return result;
}

int Table::beginChange() {
  // A run's window holds the file as it was: what the journal keeps and
  // what is read after this change come from the file itself.
  map_.closeWindow();
  if (!engine_.settings.journal || journal_.active()) return 0;
  std::string error;
  int rc = journal_.begin(error);
  if (rc < 0) return fail(rc, error);
  if (rc == 1 && (rc = recoverJournal()) != 0) {
    journal_.commit(error);
    return rc;
  }
  return 0;
}

int Table::keep(std::uint64_t offset, std::size_t n, const char* original, bool deferred) {
  if (!journal_.active()) return 0;
  // The file's bytes through its mapping: no read call.
  if (!original) original = map_.at(file_.fd(), offset, n);
  std::string error;
  int rc = journal_.save(path_, file_.fd(), {offset, n, original}, error, deferred);
  return rc == 0 ? 0 : fail(rc, error);
}

int Table::sendKept() {
  std::string error;
  int rc = journal_.writePending(error);
  return rc == 0 ? 0 : fail(rc, error);
}

int Table::endChange(int result) {
  if (recovering_) return result;
  if (result < 0 && journal_.active()) return rollBack(result);
  std::string error;
  int rc = journal_.commit(error);
  if (rc != 0 && result == 0) return fail(rc, error);
  return result;
}

int Table::writeHeaderCount() {
  header_.recordCount = count_;
  char bytes[7];
  dbfheader::putDateAndCount(header_, bytes);
  if (int rc = keep(1, sizeof bytes); rc != 0) return rc;
  if (!file_.writeAt(1, bytes, sizeof bytes))
    return fail(e4write, "cannot write the header of " + path_);
  headerDirty_ = false;
  dateWritten_ = true;
  return 0;
}

int Table::touchHeaderDate() {
  if (dateWritten_) return 0;
  char bytes[7];
  dbfheader::putDateAndCount(header_, bytes);
  if (int rc = keep(1, sizeof bytes); rc != 0) return rc;
  if (!file_.writeAt(1, bytes, 3)) return fail(e4write, "cannot write the header of " + path_);
  dateWritten_ = true;
  return 0;
}

int Table::flushAppends(bool observersToo) {
  // Memo blocks before the records that point at them.
  if (memo_ && memo_->gathering()) {
    std::string error;
    if (int rc = memo_->flush(error); rc != 0) return fail(rc, error);
  }
  if (!appendBuffer_.empty()) {
    // The records first, then the count that makes them part of the table.
    // Nothing is kept of what they overwrite (the end mark): a recovery
    // keeps the whole ones and the count leaves out a torn one. The count's
    // bytes are kept before the records are written, and with them the
    // journal's note of the first appended record: a record the file holds
    // gets its keys from a recovery even when the count never came.
    if (int rc = keep(1, 7); rc != 0) return rc;
    appendBuffer_ += '\x1A';
    bool ok = file_.writeAt(offsetOf(appendFirst_), appendBuffer_.data(), appendBuffer_.size());
    appendBuffer_.pop_back();
    if (!ok) return fail(e4write, "cannot write appended records of " + path_);
    appendBuffer_.clear();
  }
  if (headerDirty_) {
    if (int rc = writeHeaderCount(); rc != 0) return rc;
  }
  // The records are in the file: now what the indexes gathered for them,
  // unless the lock that keeps everyone else out stays (unlock ends it);
  // the change they make together is then complete.
  if (!observersToo || (!observers_.empty() && heldAlone())) return 0;
  return endChange(observers_.empty() ? 0 : notifyFlushed());
}

int Table::append() {
  if (!appending_) return fail(e4append, "append without appendStart on " + path_);
  if (readOnly_) return refuseReadOnly();
  bool alone = soleAppender();
  if (!alone) {
    if (int rc = lockHeader(); rc != 0) return rc;
    // Other processes may have appended since we last looked.
    std::int64_t size = file_.size();
    if (size >= 0) count_ = std::max(count_, countFromSize(size));
  }
  struct HeaderLock {
    Table* t;
    ~HeaderLock() {
      if (t) t->unlockHeader();
    }
  } release{alone ? nullptr : this};

  std::uint32_t recno = count_ + 1;
  // Record bytes must stay below the lock offsets.
  if (offsetOf(recno) + header_.recordLength >= lockoffset::kFileStart)
    return fail(e4append, "table " + path_ + " is full");
  // Once written the record is there for others to lock and change; its
  // lock, held until the indexes have its keys, keeps them out until then.
  // Without indexes there are no keys to wait for: the append lock is held
  // the shorter.
  const bool keyed = followed();
  ScopedRecordLock recordLock;
  if (!alone && keyed && !recordLocked(recno)) {
    if (int rc = recordLock.take(file_.fd(), recno, engine_.settings.lockPolicy()); rc != 0)
      return rc;
  }
  // Without indexes an append needs no journal: the record lies past the
  // count until the count is written, and a torn one is left out by the
  // count repair. Gathered appends stay in one change up to the flush.
  if (keyed) {
    if (int rc = beginChange(); rc != 0) return rc;
    journal_.noteAppend(recno);
  }
  const int result = appendRecord(recno, alone);
  return alone ? result : endChange(result);
}

int Table::keepAppendKeys(std::uint32_t recno) {
  // As for gathered appends, the journal notes the record before it is
  // written (see flushAppends); the pages its keys change go in the same
  // write, so that one sync covers all when durable.
  int rc = keep(1, 7, nullptr, true);
  if (rc == 0) {
    keysFollow_ = true;
    rc = notify(recno, {});
    keysFollow_ = false;
  }
  if (rc == 0) rc = notifyKeeping();
  if (rc == 0) rc = sendKept();
  // Keys of a record that is not written are dropped.
  if (rc != 0) notifyRolledBack();
  return rc;
}

void Table::notifyRolledBack() {
  for (RecordObserver* o : observers_) o->tableRolledBack(*this);
}

int Table::writeAppended(std::uint32_t recno) {
  if (int rc = keepAppendKeys(recno); rc != 0) return rc;
  // The record goes before its keys: others reading the table never find
  // a key whose record is not there yet. Once it is written, its keys
  // follow whatever else fails.
  scratch_.assign(buffer_);
  scratch_ += '\x1A';
  if (!file_.writeAt(offsetOf(recno), scratch_.data(), scratch_.size())) {
    notifyRolledBack();
    return fail(e4write, "cannot append to " + path_);
  }
  count_ = recno;
  const int rc = writeHeaderCount();
  const int flushed = notifyFlushed();
  return rc != 0 ? rc : flushed;
}

int Table::appendRecord(std::uint32_t recno, bool alone) {
  if (int rc = writeMemos(alone); rc != 0) return rc;
  int observed = 0;
  if (alone) {
    if (appendBuffer_.empty()) appendFirst_ = recno;
    appendBuffer_ += buffer_;
    count_ = recno;
    headerDirty_ = true;
  } else {
    observed = writeAppended(recno);
    // Not written: the buffer stays, to be appended again.
    if (count_ != recno) return observed;
  }
  appending_ = false;
  changed_ = false;
  ++bufferStamp_;
  recno_ = recno;
  eof_ = false;
  bof_ = false;
  if (alone) observed = notify(recno, {});
  // The record is appended even when this write fails: it stays gathered
  // and goes with the next flush.
  int result = 0;
  if (alone && appendBuffer_.size() >= kAppendBufferLimit) result = flushAppends();
  return result != 0 ? result : observed;
}

int Table::notifyKeeping() {
  for (RecordObserver* o : observers_)
    if (int rc = o->tableKeeping(*this); rc < 0) return rc;
  return 0;
}

int Table::notifyFlushed() {
  int result = 0;
  for (RecordObserver* o : observers_) {
    int rc = o->tableFlushed(*this);
    if (rc < 0 && result == 0) result = rc;
  }
  if (result == 0) observersOwed_ = false;
  return result;
}

int Table::write() {
  if (appending_) return append();
  if (readOnly_) return refuseReadOnly();
  if (eof_ || recno_ < 1 || recno_ > count_)
    return fail(e4write, "no current record to write in " + path_);
  return writeRecord();
}

int Table::writeRecord() {
  // Gathered appends go first: the record may be one of them, and nothing
  // gathered may hold the memo lock while we wait for a record lock.
  if (int rc = flushAppends(); rc != 0) return rc;
  ScopedRecordLock recordLock;
  if (!soleWriter() && !recordLocked(recno_)) {
    if (int rc = recordLock.take(file_.fd(), recno_, engine_.settings.lockPolicy()); rc != 0)
      return rc;
  }
  if (int rc = beginChange(); rc != 0) return rc;
  int rc = writeRecordChange();
  // Under the append or file lock the indexes' batch, and the change with
  // it, last until unlock or close; a crash then keeps the writes already
  // reported, and so does a failure.
  if (!heldAlone() || observers_.empty()) return endChange(rc);
  if (rc == 0) rc = markWriteDone();
  return rc < 0 ? endChange(rc) : rc;
}

int Table::markWriteDone() {
  const int files[] = {file_.fd(), memo_ ? memo_->file().fd() : -1};
  std::string error;
  int rc = journal_.markDone(recno_, std::span(files, memo_ ? 2 : 1), error);
  return rc == 0 ? 0 : fail(rc, error);
}

int Table::writeRecordChange() {
  if (int rc = writeMemos(false); rc != 0) return rc;
  const std::uint32_t width = header_.recordLength;
  std::string_view old;
  if (!observers_.empty() || journal_.active()) {
    // The file's version is what the indexes hold, whoever wrote it last,
    // and what the journal keeps.
    dropMemoWindow();
    const char* now = recordAt(recno_);
    if (!now) return fail(e4read, "cannot read record " + std::to_string(recno_) + " of " + path_);
    scratch_.assign(now, width);
    old = scratch_;
  }
  // The record's bytes (and the header's on the change's first write) go
  // to the journal with the index pages its keys change, in one write (one
  // sync when durable) before any of them is touched.
  if (int rc = keep(offsetOf(recno_), width, old.data(), true); rc != 0) return rc;
  if (!dateWritten_) {
    if (int rc = keep(1, 7, nullptr, true); rc != 0) return rc;
  }
  if (!observers_.empty()) {
    int rc = notify(recno_, old);
    // Keys an exclusive open would gather are written now too, so that the
    // change is whole when the journal lets it go.
    if (rc == 0 && !heldAlone()) rc = notifyFlushed();
    if (rc != 0) {
      // Refused: the change rolls back, and moving off does not try again.
      changed_ = false;
      ++bufferStamp_;
      return rc;
    }
  }
  if (int rc = sendKept(); rc != 0) return rc;
  // Without durable a store in the file's pages does what a write call
  // would (a sync follows neither).
  const bool written =
      journal_.durable() ? file_.writeAt(offsetOf(recno_), buffer_.data(), width)
                         : inPlace_.overwrite(file_.fd(), offsetOf(recno_), buffer_.data(), width);
  if (!written)
    return fail(e4write, "cannot write record " + std::to_string(recno_) + " of " + path_ + ": " +
                             std::strerror(errno));
  if (int rc = touchHeaderDate(); rc != 0) return rc;
  changed_ = false;
  ++bufferStamp_;
  return 0;
}

bool Table::flushOwed() const {
  if (changed_ || !appendBuffer_.empty() || headerDirty_ || (memo_ && memo_->gathering()))
    return true;
  // The indexes' batch and the change under the append or file lock last
  // until unlock (see flushAppends).
  if (observers_.empty()) return journal_.active();
  return !heldAlone() && (observersOwed_ || journal_.active());
}

int Table::flush() {
  // A walk in tag order flushes at every step.
  if (!flushOwed()) return 0;
  int rc = 0;
  if (changed_ && !appending_ && !eof_ && recno_ >= 1 && recno_ <= count_) rc = write();
  int rc2 = flushAppends();
  return rc != 0 ? rc : rc2;
}

}  // namespace xb
