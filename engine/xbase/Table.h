#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/DbfHeader.h"
#include "xbase/Field.h"
#include "xbase/File.h"
#include "xbase/FileMap.h"
#include "xbase/Journal.h"
#include "xbase/MemoFile.h"
#include "xbase/RecordObserver.h"
#include "xbase/RecordSource.h"
#include "xbase/WritableMap.h"

namespace xb {

class Engine;

// An open .DBF table (with its .FPT memo file when it has memo fields).
//
// Ownership: tables are made by open() or create() and belong to their
// Engine, which lists them in opening order and closes them all when it is
// destroyed; close() closes one and frees it (the pointer is gone after).
//
// Sharing with other processes and other Table objects of this process:
// - every open holds the opener byte shared (exclusively with access mode 2);
// - a writable open with access mode 0 holds the writers byte shared, access
//   mode 1 holds it exclusively (others may only read, also when this open
//   is read-only); read-only opens with access mode 0 take nothing on it;
// - record, append and file locks at the FoxPro offsets, tried by the
//   engine's lock policy, answer r4locked (50) when refused;
// - a write takes its record's lock for the time of the write unless the
//   record or the file is locked already or no other writer can exist;
// - an append takes the append lock, counts the records from the file,
//   locks the new record, writes it, then the header count, tells the
//   indexes, then lets go (so no one can change the record before its keys
//   are in);
// - records are read through a shared mapping of the file once enough reads
//   came to pay for it (read calls before, see FileMap): a read sees what
//   any process last wrote, without a system call per record. The file must
//   not be truncated in place by another program while open.
// Appends made while no other process can append (access mode 1 or 2, or
// the append or file lock held) are gathered with their memos and reach the
// file in large writes at unlock, flush, close, refresh, a write of an
// existing record, a lock, or when the buffer is full; they read back from
// memory meanwhile. A crash loses the gathered appends, never the count:
// append() answered 0 for them, but they are not in the file until one of
// those writes (at most 256 KiB of records with their memos). A save that
// locks, appends and unlocks has reported nothing before its unlock; a bulk
// run (import, paste, copy) killed half way keeps the records it wrote and
// loses the ones still gathered. Writes of existing records are never
// gathered: under those locks each is kept once write() answers.
// Changes go through the table's rollback journal (see Journal): a record
// write with its memos and index keys, and an append with its keys, are each
// all or nothing against a crash of the program making them; under the
// append or file lock everything up to unlock or close is one change (the
// indexes' batch lasts that long). A dead writer's journal is rolled back
// by the next process that opens the table, changes it or reads it (its
// record reads and index moves look at the journal's mark first; an open
// that cannot write refuses to read until another has rolled it back): the
// old bytes go back, and appended records that reached the file whole stay,
// with their keys put in the indexes the change touched and the production
// index.
// Bulk loads should hold the append lock: one append lock per record costs
// several system calls each. While the append or file lock is held, or the
// table is open exclusively, its indexes gather their changes too and keep
// the index lock: until unlock or close while the lock is held (flushes and
// writes of single records go on in the same batch), otherwise until the
// table flushes. Other processes wait for those indexes meanwhile.
//
// Navigation follows the old engine: skip past the end answers r4eof with the
// record number count + 1 and a blank buffer; skip before the first record
// answers r4bof and stays on record 1; go to a record the file does not hold
// is an e4read error (r4entry quietly when the engine's errGo is off).
// Moving off a changed record writes it first; moving off an append that was
// started but not appended drops it.
class Table : public RecordSource {
 public:
  // Opens an existing table: ".dbf" is added when the name has no
  // extension, and file names match without regard to case. nullptr on
  // failure, reported through the engine (quietly as r4noOpen when errOpen is
  // off and the file is missing or in use).
  static Table* open(Engine& engine, std::string_view path);
  // Creates a new table and opens it. With safety on an existing file is
  // left alone: nullptr with the engine's code set to r4noCreate.
  static Table* create(Engine& engine, std::string_view path, const std::vector<FieldSpec>& fields);
  // Writes what is pending, releases locks, closes the files and frees the
  // table. Answers the result of the final write.
  int close();

  Engine& engine() const { return engine_; }
  const std::string& path() const { return path_; }
  const std::string& memoPath() const { return memoPath_; }  // empty without memo
  const std::string& alias() const { return alias_; }
  std::uint8_t version() const { return header_.version; }
  std::uint8_t tableFlags() const { return header_.flags; }
  int setTableFlags(std::uint8_t flags);  // byte 28, e.g. the production-index bit
  int accessMode() const { return accessMode_; }
  bool readOnly() const { return readOnly_; }
  int headerLength() const { return header_.headerLength; }
  int memoBlockSize() const { return memo_ ? static_cast<int>(memo_->blockSize()) : 0; }

  // Fields, without the hidden null flags.
  Field& field(int index) { return fields_[static_cast<std::size_t>(index)]; }
  const Field& field(int index) const { return fields_[static_cast<std::size_t>(index)]; }
  Field* field(std::string_view name);  // case-insensitive; nullptr when none
  const FieldInfo* nullFlags() const { return header_.hasNullFlags ? &header_.nullFlags : nullptr; }

  // RecordSource over the current record buffer.
  int fieldCount() const override { return static_cast<int>(header_.fields.size()); }
  int fieldIndex(std::string_view name) const override;
  const FieldInfo& fieldInfo(int index) const override {
    return header_.fields[static_cast<std::size_t>(index)];
  }
  Value fieldValue(int index) const override;
  std::uint32_t recordNumber() const override { return recno_; }
  bool deleted() const override { return buffer_[0] == '*'; }
  CodePageId codePage() const override { return codePage_; }

  // Records, counted with the deleted ones. In shared mode the count is read
  // from the file again so that other processes' appends are seen.
  std::uint32_t recordCount();
  int recordWidth() const { return header_.recordLength; }
  // The current record buffer, deletion byte first.
  std::string_view record() const { return buffer_; }
  // Writable buffer; call setChanged(true) after changing it.
  char* recordBuffer() { return buffer_.data(); }
  bool changed() const { return changed_; }
  void setChanged(bool changed) { changed_ = changed; }
  // Reads a record image without moving: as the file holds it now (also
  // in shared mode: records are read through a mapping of the file), or
  // from this table's gathered appends. 0 or a negative code.
  int readRecord(std::uint32_t recno, std::string& image);
  // Changes whenever the record buffer is loaded, written or blanked.
  std::uint64_t bufferStamp() const { return bufferStamp_; }

  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  int top();
  int bottom();
  int skip(std::int32_t n = 1);
  int go(std::uint32_t recno);
  int goEof();

  // Starts a new record in the buffer (blank); append() adds it to the file.
  int appendStart();
  int append();
  int appendBlank();
  int blank();         // blanks every field of the buffer
  int write();         // writes the buffer to the current record (or appends)
  int deleteRecord();  // marks the buffer deleted; it reaches the file on write
  int recall();
  // Drops read buffers and unwritten changes, re-reads the current record.
  int refresh();
  // Writes a changed record and gathered appends.
  int flush();

  int lockRecord(std::uint32_t recno);
  int lockAppend();
  int lockAll();
  // Writes what is pending, then releases every lock of this table.
  int unlock();
  bool recordLocked(std::uint32_t recno) const;
  bool appendLocked() const { return appendLock_; }
  bool fileLocked() const { return fileLock_; }
  // While a single append is told to the observers before its record is
  // written: the keys they gather reach the files after the record.
  bool keysFollowRecord() const { return keysFollow_; }

  // Maintenance; the table must be open by no one else (e4lock otherwise).
  // The new file is written beside the old one and renamed over it.
  int pack();                                        // drop deleted records
  int zap(std::uint32_t first, std::uint32_t last);  // drop a range of records
  int memoCompress();                                // drop abandoned memo blocks

  void addObserver(RecordObserver* observer);
  void removeObserver(RecordObserver* observer);

  // The memo stored at a block (0 = none). 0 or a negative code.
  int readMemo(std::uint32_t block, std::string& out) const;

  // The journal the table's index files keep their pages in during a change.
  Journal& journal() { return journal_; }

  // Before a read from the files: a change that a program which stopped
  // left half made is rolled back first, or the read refused with a message
  // naming the table when this open cannot write. 0 or a negative code.
  int rollBackDeadWriter() {
    if (recovering_ || indexReads_ > 0 || readRuns_ > 0 || !journal_.markedNow()) return 0;
    return recoverDeadWriter();
  }
  // A run of reads that counts as one (see ReadRun): the look for a dead
  // writer is made here, once, and records come through a window of the
  // file about `records` wide. 0, or the look's code (the run is then off).
  int beginReadRun(bool forward, std::size_t records);
  void endReadRun();
  // Around a move under an index hold: a dead writer found by its record
  // reads is left to the next move, since the roll-back needs that index.
  class IndexRead {
   public:
    explicit IndexRead(Table& table) : table_(table) { ++table_.indexReads_; }
    ~IndexRead() { --table_.indexReads_; }
    IndexRead(const IndexRead&) = delete;
    IndexRead& operator=(const IndexRead&) = delete;

   private:
    Table& table_;
  };

 private:
  friend class Field;
  friend struct std::default_delete<Table>;

  explicit Table(Engine& engine);
  ~Table() override;

  int openFile(std::string path);
  int takeShareLocks(const File& file, bool openerExclusive);
  void repairCount(std::int64_t size);
  std::uint32_t countFromSize(std::int64_t size) const;
  void refreshCount();
  bool soleWriter() const { return accessMode_ != 0; }
  bool soleAppender() const { return soleWriter() || appendLock_ || fileLock_; }
  // The append or file lock keeps other writers out: the indexes' batch
  // then lasts across flushes until unlock or close.
  bool heldAlone() const { return appendLock_ || fileLock_; }
  std::uint64_t offsetOf(std::uint32_t recno) const;

  int fail(int code, const std::string& text) const;
  int refuseReadOnly() const;
  int leaveRecord();
  int loadRecord(std::uint32_t recno);
  // The record from the gathered appends or the file's mapping; nullptr
  // when neither holds it.
  const char* recordAt(std::uint32_t recno);
  // Every read of records from the file makes the memo read window stale.
  void dropMemoWindow() {
    if (memo_) memo_->dropCache();
  }
  void setEof();
  void blankBuffer();
  // Texts assigned to memo fields and not yet written are forgotten (a
  // table without memo fields has none: each record load skips the loop).
  void dropPendingMemos() {
    if (memoFields_)
      for (auto& p : pendingMemo_) p.reset();
  }
  int writeMemos(bool gather);
  int writeRecord();
  int writeRecordChange();
  int appendRecord(std::uint32_t recno, bool alone);
  // An append among other writers: the record, its count and its keys, in
  // that order, kept in the journal first. Fails with count_ unchanged when
  // the record was not written.
  int writeAppended(std::uint32_t recno);
  int keepAppendKeys(std::uint32_t recno);
  // Observers drop what they gathered or cached (see RecordObserver::tableRolledBack).
  void notifyRolledBack();
  // Whether an observer keeps something in step with the records now.
  bool followed() const;
  int notify(std::uint32_t recno, std::string_view oldImage);
  // Writes the gathered appends; with observersToo the indexes then write
  // what they gathered too (not when only the buffer is full: they keep
  // their lock and pages until the table flushes or unlocks).
  int flushAppends(bool observersToo = true);
  // Whether a flush has anything to write or end.
  bool flushOwed() const;
  int notifyFlushed();
  // Observers keep what they will write at notifyFlushed in the journal's
  // next write (see RecordObserver::tableKeeping).
  int notifyKeeping();
  int writeHeaderCount();
  int touchHeaderDate();
  int lockHeader();
  void unlockHeader();
  int rebuild(const std::function<bool(std::uint32_t, const char*)>& keep, bool compressMemos);
  // A change under the journal: begin takes its lock (rolling back what a
  // dead writer left), keep saves table bytes before they change, endChange
  // commits and answers `result` (or the commit's failure); a failed change
  // (`result` negative) is rolled back instead.
  int beginChange();
  // `original`: the bytes there now, when the caller has them. `deferred`:
  // they reach the journal with its next write (sendKept at the latest).
  int keep(std::uint64_t offset, std::size_t n, const char* original = nullptr,
           bool deferred = false);
  int sendKept();
  int endChange(int result);
  // Puts back what a change that failed part way wrote, as the recovery of
  // a dead writer would, and answers `result`.
  int rollBack(int result);
  // A record write inside a long change is done (see Journal::markDone).
  int markWriteDone();
  // Puts back what a dead writer's journal holds; the journal stays open.
  int recoverJournal();
  // At open: a journal left by a dead writer is rolled back at once.
  int recoverOnOpen();
  // A marked journal whose lock no one holds: rolled back, or refused.
  int recoverDeadWriter();
  // At open: a file cut off inside its records (the header counts more than
  // it holds) gets its production index rebuilt, then its count mended; a
  // read-only open of it is refused.
  int repairLostRecords();

  Engine& engine_;
  std::string path_;
  std::string memoPath_;
  std::string alias_;
  File file_;
  std::unique_ptr<MemoFile> memo_;
  DbfHeader header_;
  std::vector<Field> fields_;
  CodePageId codePage_ = CodePageId::Cp950;
  int accessMode_ = 0;
  bool readOnly_ = false;
  // Exclusive, or Shared when the file could only be opened for reading.
  LockMode strongLock_ = LockMode::Exclusive;

  std::uint32_t count_ = 0;  // records, gathered appends included
  std::uint32_t recno_ = 0;  // 0 before the first positioning
  bool eof_ = false;
  bool bof_ = false;
  bool appending_ = false;
  bool changed_ = false;
  bool dateWritten_ = false;
  std::string buffer_;
  std::string scratch_;  // old image for observers and the journal
  std::vector<std::optional<std::string>> pendingMemo_;
  bool memoFields_ = false;

  // Records are read through this: current, and without a system call once
  // mapped.
  FileMap map_;
  // And written through this when not durable: a store costs no call.
  WritableMap inPlace_;
  std::string unmapped_;  // a record read without the mapping
  std::uint64_t bufferStamp_ = 0;

  // Gathered appends: records appendFirst_ .. count_.
  std::string appendBuffer_;
  std::uint32_t appendFirst_ = 0;
  bool headerDirty_ = false;

  std::vector<std::uint32_t> lockedRecords_;
  bool appendLock_ = false;
  bool fileLock_ = false;
  bool keysFollow_ = false;
  bool headerByFileLock_ = false;
  std::vector<RecordObserver*> observers_;
  bool observersOwed_ = false;  // told of a write, not yet of a flush
  Journal journal_;
  bool recovering_ = false;  // a reindex inside a recovery must not end it
  int indexReads_ = 0;
  int readRuns_ = 0;
};

}  // namespace xb
