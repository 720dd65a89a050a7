#include "xbase/Table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "xbase/ByteOrder.h"
#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/FieldCodec.h"
#include "xbase/PathCase.h"
#include "xbase/RecordView.h"
#include "xbase/TableFiles.h"

namespace xb {

Table::Table(Engine& engine) : engine_(engine) {}

Table::~Table() = default;

int Table::fail(int code, const std::string& text) const {
  return engine_.error(code, text);
}

int Table::refuseReadOnly() const {
  return fail(e4write, "table " + path_ + " is open read-only");
}

Table* Table::open(Engine& engine, std::string_view path) {
  std::unique_ptr<Table> t(new Table(engine));
  if (t->openFile(tablefiles::withDefaultExtension(path, ".dbf")) != 0) return nullptr;
  engine.registerTable(t.get());
  return t.release();
}

int Table::takeShareLocks(const File& file, bool openerExclusive) {
  // Share modes are tried once, as the open of a file in use is refused at
  // once on the system these programs came from.
  LockMode opener = openerExclusive ? strongLock_ : LockMode::Shared;
  const bool writer = accessMode_ == 1 || (!readOnly_ && accessMode_ == 0);
  LockMode writers = accessMode_ == 1 ? strongLock_ : LockMode::Shared;
  // The two bytes lie side by side: taken alike, they are one call.
  static_assert(lockoffset::kOpeners == lockoffset::kWriters + 1);
  if (writer && writers == opener)
    return filelock::tryLock(file.fd(), lockoffset::kWriters, 2, opener) ? 0 : r4locked;
  if (!filelock::tryLock(file.fd(), lockoffset::kOpeners, 1, opener)) return r4locked;
  if (writer && !filelock::tryLock(file.fd(), lockoffset::kWriters, 1, writers)) return r4locked;
  return 0;
}

int Table::openFile(std::string path) {
  bool lookedUp = false;
  accessMode_ = engine_.settings.accessMode;
  readOnly_ = engine_.settings.readOnly;
  // One read brings the header of most tables with its field list.
  constexpr std::size_t kHeadRead = 4096;
  char first[kHeadRead];
  std::size_t firstGot = 0;
  std::int64_t size = -1;
  // A table rebuilt by another program is renamed over the old file; if that
  // happened between our open and our locks we hold the old file: try again.
  for (int attempt = 0;; ++attempt) {
    // Read-only opens still ask for write access, which exclusive locks
    // need; a file we may not write is opened for reading, and its locks
    // are then shared ones (they still keep writers away).
    strongLock_ = LockMode::Exclusive;
    bool opened = file_.open(path, true);
    if (!opened && errno == ENOENT && !lookedUp) {
      // The name as given is opened first; its case is looked up only when
      // no file has it exactly (as the lookup itself would answer then).
      lookedUp = true;
      std::string found = pathcase::find(path);
      if (found.empty()) {
        if (!engine_.settings.errOpen) {
          engine_.setErrorCode(r4noOpen);
          return r4noOpen;
        }
        return engine_.error(e4open, "table file not found", path);
      }
      path = std::move(found);
      opened = file_.open(path, true);
    }
    if (!opened && readOnly_ && (errno == EACCES || errno == EPERM || errno == EROFS)) {
      opened = file_.open(path, false);
      strongLock_ = LockMode::Shared;
    }
    if (!opened) {
      int err = errno;
      if (!engine_.settings.errOpen) {
        engine_.setErrorCode(r4noOpen);
        return r4noOpen;
      }
      return fail(err == EACCES || err == EPERM ? e4permiss : e4open,
                  "cannot open " + path + ": " + std::strerror(err));
    }
    if (takeShareLocks(file_, accessMode_ == 2) != 0) {
      file_.close();
      if (!engine_.settings.errOpen) {
        engine_.setErrorCode(r4noOpen);
        return r4noOpen;
      }
      return fail(e4access, "table " + path + " is in use by another program");
    }
    // The header before the size (a record appended meanwhile is then in
    // the size, never only in the header's count), in one read for most
    // tables.
    const std::int64_t got = file_.readSome(0, first, sizeof first);
    firstGot = got < 0 ? 0 : static_cast<std::size_t>(got);
    struct stat held {
    }, named{};
    if (::fstat(file_.fd(), &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      size = held.st_size;
      break;
    }
    file_.close();
    if (attempt == 3) return fail(e4open, "table " + path + " keeps being replaced");
  }
  path_ = path;

  std::string error;
  std::string_view head(first, firstGot);
  std::string longHead;
  int rc = dbfheader::parsePrefix(head, header_, error);
  if (rc == 0 && head.size() < header_.headerLength) {
    // A long field list (or a short read): the rest of it; the count stays
    // the one read first.
    const std::size_t have = head.size();
    longHead.assign(head);
    longHead.resize(header_.headerLength);
    const std::int64_t got = file_.readSome(have, longHead.data() + have, longHead.size() - have);
    longHead.resize(have + (got < 0 ? 0 : static_cast<std::size_t>(got)));
    head = longHead;
  }
  if (rc == 0) {
    head = head.substr(0, std::min<std::size_t>(head.size(), header_.headerLength));
    rc = dbfheader::parse(head, header_, error);
  }
  if (rc != 0) {
    file_.close();
    return fail(rc, error + " (" + path + ")");
  }
  if (size < header_.headerLength) {
    file_.close();
    return fail(e4data, "file is shorter than its header (" + path + ")");
  }
  repairCount(size);

  if (!codepage::fromHeaderMark(header_.codePageMark, codePage_))
    codePage_ = engine_.settings.codePage;
  alias_ = pathcase::upper(tablefiles::baseName(path));

  if (header_.hasMemo()) {
    memoPath_ = pathcase::find(tablefiles::replaceExtension(path, ".fpt"));
    if (memoPath_.empty()) {
      file_.close();
      return fail(e4open, "memo file of " + path + " not found");
    }
    memo_ = std::make_unique<MemoFile>();
    if (int mrc = memo_->open(memoPath_, !readOnly_, error); mrc != 0) {
      file_.close();
      return fail(mrc, error);
    }
  }

  fields_.clear();
  for (int i = 0; i < fieldCount(); ++i) fields_.emplace_back(*this, i);
  pendingMemo_.assign(header_.fields.size(), std::nullopt);
  memoFields_ = std::any_of(header_.fields.begin(), header_.fields.end(),
                            [](const FieldInfo& f) { return f.isMemo(); });
  buffer_.assign(header_.recordLength, ' ');
  blankBuffer();

  std::time_t now = engine_.now();
  std::tm local{};
  localtime_r(&now, &local);
  // Years since 1900, as the dBASE family and the tables we receive write it.
  header_.year = static_cast<std::uint8_t>(std::clamp(local.tm_year, 0, 255));
  header_.month = static_cast<std::uint8_t>(local.tm_mon + 1);
  header_.day = static_cast<std::uint8_t>(local.tm_mday);

  journal_.setup(path_, file_.fd(), engine_.settings.durable);
  if (memo_) memo_->setJournal(&journal_);
  // Others may change the table while it is open: reads look at their
  // journal's mark first, and the head read to watch it tells whether a
  // dead writer left a change to roll back now.
  if (soleWriter())
    rc = recoverOnOpen();
  else
    rc = journal_.watch(engine_.settings.journal) ? recoverDeadWriter() : 0;
  if (rc == 0) rc = repairLostRecords();
  if (rc != 0) {
    journal_.close();
    if (memo_) memo_->close();
    file_.close();
    return rc;
  }
  return 0;
}

std::uint32_t Table::countFromSize(std::int64_t size) const {
  if (size <= header_.headerLength) return 0;
  std::uint64_t n = static_cast<std::uint64_t>(size - header_.headerLength) / header_.recordLength;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, 0xFFFFFFFFu));
}

void Table::repairCount(std::int64_t size) {
  // A crash between writing a record and the header count leaves the count
  // short; a partly written record is dropped by the whole division.
  count_ = countFromSize(size);
  if (count_ == header_.recordCount || readOnly_) return;
  // Records cut off the file may still have keys in the production index:
  // the count is mended with the index (repairLostRecords).
  if (header_.recordCount > count_ && (header_.flags & dbfheader::kFlagProductionIndex)) return;
  if (!filelock::tryLock(file_.fd(), lockoffset::kHeader, 1, LockMode::Exclusive)) return;
  char stored[4];
  std::int64_t now = file_.size();
  if (now >= 0 && file_.readAt(4, stored, 4)) {
    count_ = countFromSize(now);
    if (bytes::getU32LE(stored) != count_) {
      bytes::putU32LE(stored, count_);
      file_.writeAt(4, stored, 4);
    }
  }
  filelock::unlock(file_.fd(), lockoffset::kHeader, 1);
}

void Table::refreshCount() {
  // Nobody else appends while we may append alone; otherwise the file
  // length tells what other processes have added.
  if (soleAppender()) return;
  std::int64_t size = file_.size();
  if (size >= 0) count_ = std::max(count_, countFromSize(size));
}

std::uint32_t Table::recordCount() {
  refreshCount();
  return count_;
}

std::uint64_t Table::offsetOf(std::uint32_t recno) const {
  return header_.headerLength + static_cast<std::uint64_t>(recno - 1) * header_.recordLength;
}

Table* Table::create(Engine& engine, std::string_view path, const std::vector<FieldSpec>& fields) {
  std::string target = tablefiles::withDefaultExtension(path, ".dbf");
  DbfHeader header;
  std::string error;
  int rc = dbfheader::layout(fields, codepage::headerMark(engine.settings.codePage), header, error);
  if (rc != 0) {
    engine.error(rc, error, target);
    return nullptr;
  }
  std::time_t now = engine.now();
  std::tm local{};
  localtime_r(&now, &local);
  header.year = static_cast<std::uint8_t>(std::clamp(local.tm_year, 0, 255));
  header.month = static_cast<std::uint8_t>(local.tm_mon + 1);
  header.day = static_cast<std::uint8_t>(local.tm_mday);

  std::string existing = pathcase::find(target);
  if (!existing.empty()) target = existing;
  std::string memoTarget;
  if (header.hasMemo()) {
    memoTarget = tablefiles::memoNameFor(target);
    if (std::string m = pathcase::find(memoTarget); !m.empty()) memoTarget = m;
  }
  bool safety = engine.settings.safety;
  if (safety &&
      (!existing.empty() || (!memoTarget.empty() && !pathcase::find(memoTarget).empty()))) {
    engine.setErrorCode(r4noCreate);
    return nullptr;
  }

  // Both files are written under temporary names and then put in place, so
  // that a reader never sees a half-made table and a failure leaves nothing.
  tablefiles::TempFile dbf(target);
  tablefiles::TempFile fpt(memoTarget);
  std::string bytes = dbfheader::build(header);
  bytes += '\x1A';
  if (!dbf.create(error) || !dbf.file().writeAt(0, bytes.data(), bytes.size()) ||
      !dbf.file().sync()) {
    engine.error(e4create, error.empty() ? "cannot write " + dbf.path() : error, target);
    return nullptr;
  }
  if (!memoTarget.empty()) {
    std::uint32_t blockSize = static_cast<std::uint32_t>(engine.settings.memoBlockSize);
    if (!fpt.create(error)) {
      engine.error(e4create, error, memoTarget);
      return nullptr;
    }
    if (int mrc = MemoFile::initialize(fpt.file(), blockSize, error); mrc != 0) {
      engine.error(mrc, error, memoTarget);
      return nullptr;
    }
    rc = fpt.install(memoTarget, !safety, error);
    if (rc == EEXIST) {
      engine.setErrorCode(r4noCreate);
      return nullptr;
    }
    if (rc != 0) {
      engine.error(e4create, error, memoTarget);
      return nullptr;
    }
  }
  rc = dbf.install(target, !safety, error);
  if (rc != 0) {
    if (!memoTarget.empty()) ::unlink(memoTarget.c_str());
    if (rc == EEXIST) {
      engine.setErrorCode(r4noCreate);
      return nullptr;
    }
    engine.error(e4create, error, target);
    return nullptr;
  }
  return open(engine, target);
}

int Table::close() {
  int rc = flush();
  if (heldAlone() && !observers_.empty()) {
    const int ended = endChange(notifyFlushed());
    if (rc == 0) rc = ended;
  }
  for (RecordObserver* o : std::vector<RecordObserver*>(observers_)) o->tableClosing(*this);
  journal_.close();
  // Closing the descriptors releases every lock this table holds.
  if (memo_) memo_->close();
  map_.reset();
  inPlace_.reset();
  file_.close();
  engine_.unregisterTable(this);
  delete this;
  return rc;
}

int Table::setTableFlags(std::uint8_t flags) {
  if (readOnly_) return refuseReadOnly();
  char b = static_cast<char>(flags);
  if (!file_.writeAt(28, &b, 1)) return fail(e4write, "cannot write the header of " + path_);
  header_.flags = flags;
  return 0;
}

Field* Table::field(std::string_view name) {
  int i = fieldIndex(name);
  return i < 0 ? nullptr : &fields_[static_cast<std::size_t>(i)];
}

int Table::fieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < header_.fields.size(); ++i)
    if (pathcase::equalNoCase(header_.fields[i].name, name)) return static_cast<int>(i);
  return -1;
}

Value Table::fieldValue(int index) const {
  const auto& pending = pendingMemo_[static_cast<std::size_t>(index)];
  if (pending) return Value::character(*pending);
  return RecordView(*this, buffer_, recno_).fieldValue(index);
}

int Table::readMemo(std::uint32_t block, std::string& out) const {
  out.clear();
  if (block == 0) return 0;
  if (!memo_) return fail(e4memoCorrupt, "table " + path_ + " has no memo file");
  std::string error;
  int rc = memo_->read(block, out, error);
  return rc == 0 ? 0 : fail(rc, error);
}

void Table::addObserver(RecordObserver* observer) {
  if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void Table::removeObserver(RecordObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace xb
