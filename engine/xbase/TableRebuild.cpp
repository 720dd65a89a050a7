// Pack, zap and memo compression: the table is written anew beside the old
// file and renamed over it, so a crash leaves either the old or the new
// table, never a mixture. Other openers would keep the old file, so the
// table must be open by no one else.
#include <cstring>

#include "xbase/ByteOrder.h"
#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/FieldCodec.h"
#include "xbase/Table.h"
#include "xbase/TableFiles.h"

namespace xb {

// Drops or keeps records by handing rebuild a test that sees each record number and its raw bytes.
// Survivors are copied in order to a temporary file, which is locked and renamed over the table
// before the members are pointed at it, so records are renumbered from 1 without gaps. Packing
// drops records whose first byte is the delete mark, zapping drops a range of numbers, and memo
// compression keeps every record but copies its memos into a new memo file.
int Table::pack() {
  return rebuild([](std::uint32_t, const char* rec) { return rec[0] != '*'; }, false);
}

// Both ends are dropped too: with 8 records, zap(3, 5) keeps 1, 2, 6, 7 and 8, which become 1 to
// 5. A last beyond the table's end is accepted.
int Table::zap(std::uint32_t first, std::uint32_t last) {
  if (first < 1 || first > last)
    return fail(e4parm, "record range " + std::to_string(first) + "-" + std::to_string(last) +
                            " is not valid (" + path_ + ")");
  return rebuild([first, last](std::uint32_t r, const char*) { return r < first || r > last; },
                 false);
}

int Table::memoCompress() {
  if (!memo_) return 0;
  return rebuild([](std::uint32_t, const char*) { return true; }, true);
}

int Table::rebuild(const std::function<bool(std::uint32_t, const char*)>& keep,
                   bool compressMemos) {
  if (readOnly_) return refuseReadOnly();
  if (int rc = flush(); rc != 0) return rc;
  appending_ = false;
  const bool openerHeld = accessMode_ == 2;
  if (!openerHeld && !filelock::tryLock(file_.fd(), lockoffset::kOpeners, 1, LockMode::Exclusive))
    return fail(e4lock, "table " + path_ +
                            " is open in another program or table object; it must be open "
                            "by no one else to be rebuilt");
  // Runs on every return. It holds the table rather than a descriptor, so after the swap it steps
  // down the lock on the new file, before it the lock on the old one.
  struct OpenerShared {
    const Table* t;
    bool held;
    ~OpenerShared() {
      if (!held) filelock::tryLock(t->file_.fd(), lockoffset::kOpeners, 1, LockMode::Shared);
    }
  } backToShared{this, openerHeld};

  std::string error;
  const std::uint32_t width = header_.recordLength;
  // The header is copied as raw bytes, so all but the date and count patched in below carries over
  // unchanged.
  std::string head(header_.headerLength, '\0');
  if (!file_.readAt(0, head.data(), head.size()))
    return fail(e4read, "cannot read the header of " + path_);

  tablefiles::TempFile dbf(path_);
  tablefiles::TempFile fpt(compressMemos ? memoPath_ : std::string());
  MemoFile newMemo;
  if (!dbf.create(error)) return fail(e4create, error);
  if (compressMemos) {
    if (!fpt.create(error)) return fail(e4create, error);
    if (int rc = MemoFile::initialize(fpt.file(), memo_->blockSize(), error); rc != 0)
      return fail(rc, error);
    if (int rc = newMemo.open(fpt.path(), true, error); rc != 0) return fail(rc, error);
  }

  // Stream the records through the read-ahead block into an output buffer.
  std::uint32_t kept = 0;
  std::string out;
  // File offset of the next block. Records start behind the header, whose bytes are written only
  // once the count is known.
  std::uint64_t written = header_.headerLength;
  std::string memoText;
  std::uint32_t memoType = 0;
  for (std::uint32_t r = 1; r <= count_; ++r) {
    const char* rec = recordAt(r);
    if (rec == nullptr)
      return fail(e4read, "cannot read record " + std::to_string(r) + " of " + path_);
    if (!keep(r, rec)) continue;
    // An offset, not a pointer: append may move the buffer. Memo pointers are patched in this
    // copy, never in the source record.
    std::size_t at = out.size();
    out.append(rec, width);
    if (compressMemos) {
      for (const FieldInfo& f : header_.fields) {
        if (!f.isMemo()) continue;
        std::uint32_t block = 0;
        if (!fieldcodec::memoBlock(f, out.data() + at + f.offset, block))
          return fail(e4memoCorrupt, "record " + std::to_string(r) + " of " + path_ +
                                         " has a damaged memo pointer in " + f.name);
        if (int rc = memo_->read(block, memoText, error, &memoType); rc != 0)
          return fail(rc, error);
        std::uint32_t moved = 0;
        if (int rc = newMemo.write(memoText, memoType, LockPolicy{1, 0}, moved, error, true);
            rc != 0)
          return fail(rc < 0 ? rc : e4write, error);
        fieldcodec::putMemoBlock(f, moved, out.data() + at + f.offset);
      }
    }
    ++kept;
    // Written in blocks of at least 1 MiB: with 100-byte records the 10486th brings the buffer to
    // 1048600 bytes, and written grows by that much.
    if (out.size() >= (1u << 20)) {
      if (!dbf.file().writeAt(written, out.data(), out.size()))
        return fail(e4write, "cannot write " + dbf.path());
      written += out.size();
      out.clear();
    }
  }
  if (compressMemos) {
    if (int rc = newMemo.flush(error); rc != 0) return fail(rc, error);
  }
  out += '\x1A';
  // Changed in a copy, so that header_ still describes the old table if a later step fails.
  DbfHeader updated = header_;
  updated.recordCount = kept;
  dbfheader::putDateAndCount(updated, head.data() + 1);
  if (!dbf.file().writeAt(written, out.data(), out.size()) ||
      !dbf.file().writeAt(0, head.data(), head.size()) || !dbf.file().sync() ||
      (compressMemos && !fpt.file().sync()))
    return fail(e4write, "cannot write " + dbf.path());

  // The new file carries our share locks before anyone can open it.
  int newFd = dbf.file().fd();
  // Taken exclusively here and lowered to shared on return, unless accessMode_ is 2.
  if (!filelock::tryLock(newFd, lockoffset::kOpeners, 1, LockMode::Exclusive) ||
      (accessMode_ == 1 &&
       !filelock::tryLock(newFd, lockoffset::kWriters, 1, LockMode::Exclusive)) ||
      (accessMode_ == 0 && !filelock::tryLock(newFd, lockoffset::kWriters, 1, LockMode::Shared)))
    return fail(e4lock, "cannot lock the rebuilt " + dbf.path());
  if (fileLock_ && !filelock::tryLock(newFd, lockoffset::kFileStart, lockoffset::kFileLength,
                                      LockMode::Exclusive))
    return fail(e4lock, "cannot lock the rebuilt " + dbf.path());
  if ((fileLock_ || appendLock_) &&
      !filelock::tryLock(newFd, lockoffset::kHeader, 1, LockMode::Exclusive))
    return fail(e4lock, "cannot lock the rebuilt " + dbf.path());

  // The memo file goes first: the short gap before the table follows is the
  // only moment the two do not match.
  if (compressMemos) {
    newMemo.close();
    if (fpt.install(memoPath_, true, error) != 0) return fail(e4rename, error);
  }
  if (dbf.install(path_, true, error) != 0) return fail(e4rename, error);
  // The mapping still shows the old file, so it goes before file_ is replaced.
  map_.reset();
  inPlace_.reset();
  file_ = std::move(dbf.file());
  // The journal's lock lives on the table's descriptor, and the memo file
  // keeps its old bytes there too.
  journal_.setup(path_, file_.fd(), engine_.settings.durable);
  if (compressMemos) {
    auto reopened = std::make_unique<MemoFile>();
    if (int rc = reopened->open(memoPath_, true, error); rc != 0) return fail(rc, error);
    memo_ = std::move(reopened);
    memo_->setJournal(&journal_);
  }
  // Record locks were not taken on the new descriptor, so none may be remembered.
  lockedRecords_.clear();
  header_.recordCount = kept;
  count_ = kept;
  // No record is current: skip(1) from here loads record 1.
  recno_ = 0;
  eof_ = false;
  bof_ = false;
  changed_ = false;
  dateWritten_ = true;
  blankBuffer();
  // Looped over a copy, so an observer may leave the list during its call. Memo compression
  // changes no record number, so observers are not told.
  if (!compressMemos)
    for (RecordObserver* o : std::vector<RecordObserver*>(observers_)) o->tableRebuilt(*this);
  return 0;
}

}  // namespace xb
