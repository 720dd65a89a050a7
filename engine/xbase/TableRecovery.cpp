// Rolling back the journal of a writer that died half way through a change
// (see Journal): the old bytes go back in the reverse order of their saving,
// records the dead change appended whole stay and their keys go into the
// indexes again, and the header count and memo free space follow the files.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "xbase/ByteOrder.h"
#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/IndexFile.h"
#include "xbase/PathCase.h"
#include "xbase/Table.h"
#include "xbase/TableIndexes.h"

namespace xb {

namespace {

bool isIndexName(const std::string& path) {
  return pathcase::hasExtension(path, ".cdx") || pathcase::hasExtension(path, ".idx");
}

// The production index of a table file that says it has one.
std::string productionIndexOf(const Table& table, std::uint8_t flags) {
  if ((flags & dbfheader::kFlagProductionIndex) == 0) return {};
  return pathcase::find(productionIndexPath(table.path(), table.engine().settings.indexExtension));
}

}  // namespace

int Table::recoverJournal() {
  recovering_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{recovering_};
  notifyRolledBack();
  Journal::Hot hot;
  std::string error;
  if (int rc = journal_.readHot(hot, error); rc != 0) return fail(rc, error);

  // The old bytes, latest first: the earliest save of a region is its
  // state before the change. Record and memo bytes of writes reported done
  // stay; the indexes go back whole and get their keys again below.
  std::map<std::string, File> files;
  for (std::size_t i = hot.saves.size(); i-- > 0;) {
    const auto* it = &hot.saves[i];
    if (hot.segment[i] < hot.done.size() && !isIndexName(it->name)) continue;
    File& f = files[it->name];
    if (!f.isOpen() && !f.open(it->name, true))
      return fail(e4write, "cannot open " + it->name + " to roll back its journal");
    if (!f.writeAt(it->offset, it->bytes.data(), it->bytes.size()))
      return fail(e4write, "cannot roll back " + it->name);
  }
  for (auto& [name, f] : files) {
    // A process that read the dead writer's pages may hold them with the
    // change counter the roll-forward below gives again: move it further.
    if (isIndexName(name)) {
      char counter[4];
      if (!f.readAt(8, counter, sizeof counter)) return fail(e4read, "cannot read " + name);
      bytes::putU32BE(counter, bytes::getU32BE(counter) + 0x10000u);
      if (!f.writeAt(8, counter, sizeof counter)) return fail(e4write, "cannot write " + name);
    }
    if (journal_.durable() && !f.sync()) return fail(e4write, "cannot sync " + name);
  }
  files.clear();
  dropMemoWindow();
  map_.reset();

  // Whole records count, a torn one at the end does not.
  const std::int64_t size = file_.size();
  if (size < header_.headerLength)
    return fail(e4data, "file is shorter than its header (" + path_ + ")");
  count_ = countFromSize(size);
  appendBuffer_.clear();
  if (int rc = writeHeaderCount(); rc != 0) return rc;
  if (memo_) {
    // Blocks past the restored free mark may belong to records kept below:
    // free space starts at the end of the file.
    const std::int64_t memoSize = memo_->file().size();
    char head[4];
    const auto next = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(std::max<std::int64_t>(memoSize, 0)) + memo_->blockSize() - 1) /
        memo_->blockSize());
    bytes::putU32BE(head, next);
    if (journal_.save(memoPath_, memo_->file().fd(), 0, sizeof head, error) != 0 ||
        !memo_->file().writeAt(0, head, sizeof head))
      return fail(e4write, "cannot write the header of " + memoPath_);
  }
  const bool appended = hot.firstAppended != 0 && hot.firstAppended <= count_;
  // Records written by done writes: their version before the change is the
  // one the restored indexes hold (appended ones get all their keys below).
  std::map<std::uint32_t, std::string> before;
  for (const std::uint32_t r : hot.done)
    if (r <= count_ && (hot.firstAppended == 0 || r < hot.firstAppended)) before.emplace(r, "");
  // One folder for all: the same file name is the same file.
  const auto name = [](const std::string& p) {
    return pathcase::upper(std::filesystem::path(p).filename().string());
  };
  const std::string table = name(path_);
  for (const auto& save : hot.saves) {
    if (name(save.name) != table || save.bytes.size() != header_.recordLength ||
        save.offset < offsetOf(1) || (save.offset - offsetOf(1)) % header_.recordLength != 0)
      continue;
    const auto r =
        static_cast<std::uint32_t>((save.offset - offsetOf(1)) / header_.recordLength + 1);
    if (auto b = before.find(r); b != before.end() && b->second.empty()) b->second = save.bytes;
  }
  if (!appended && before.empty()) return 0;

  // Appended records that reached the file whole stay, and so do done
  // writes: their keys go into the indexes the change touched, and the
  // production index.
  std::vector<std::string> indexes;
  for (const std::string& f : hot.files)
    if (isIndexName(f)) indexes.push_back(f);
  if (std::string p = productionIndexOf(*this, header_.flags); !p.empty()) indexes.push_back(p);
  std::sort(indexes.begin(), indexes.end(),
            [&](const std::string& a, const std::string& b) { return name(a) < name(b); });
  indexes.erase(
      std::unique(indexes.begin(), indexes.end(),
                  [&](const std::string& a, const std::string& b) { return name(a) == name(b); }),
      indexes.end());
  std::string image;
  // A long bulk run is quicker built again than put in key by key.
  const bool rebuild = (appended ? count_ - hot.firstAppended : 0) + before.size() >= 1000;
  for (const std::string& path : indexes) {
    if (!std::filesystem::exists(path)) continue;
    std::unique_ptr<IndexFile> index = IndexFile::open(*this, path, false);
    if (!index) return engine_.errorCode() < 0 ? engine_.errorCode() : e4index;
    if (rebuild) {
      if (int rc = index->reindex(); rc < 0) return rc;
      continue;
    }
    int rc = 0;
    for (auto b = before.begin(); rc >= 0 && b != before.end(); ++b) {
      // A write whose first version was not kept cannot be undone in the
      // indexes: they are built again.
      if (b->second.empty()) rc = -1;
      if (rc >= 0) rc = readRecord(b->first, image);
      if (rc >= 0) rc = index->recordChanged(b->first, b->second, image);
    }
    for (std::uint32_t r = hot.firstAppended; appended && rc >= 0 && r <= count_; ++r) {
      rc = readRecord(r, image);
      if (rc >= 0) rc = index->recordChanged(r, {}, image);
    }
    // Keys that cannot go in one by one: the whole file again.
    if (rc < 0) {
      if (int again = index->reindex(); again < 0) return again;
    }
    if (int rc = index->endBatch(); rc < 0) return rc;
  }
  return 0;
}

int Table::rollBack(int result) {
  // The user's record stays in the buffer, to be written again: a rebuild
  // of the indexes inside the rollback must not write it now.
  const bool changed = changed_;
  changed_ = false;
  int rc = recoverJournal();
  changed_ = changed;
  std::string error;
  if (rc == 0 && (rc = journal_.commit(error)) != 0) fail(rc, error);
  // Left marked: the next change, here or in another program, rolls it
  // back.
  if (rc != 0) journal_.abandon();
  engine_.setErrorCode(result);
  return result;
}

int Table::repairLostRecords() {
  if (header_.recordCount <= count_) return 0;
  const std::string index = productionIndexOf(*this, header_.flags);
  if (index.empty()) return 0;
  const std::string gone = "table " + path_ + " ends inside record " + std::to_string(count_ + 1) +
                           " of " + std::to_string(header_.recordCount);
  if (readOnly_)
    return fail(e4data, gone + "; open it once for writing to rebuild its index " + index);
  // Whoever holds the append lock is writing the count: left to them.
  if (!filelock::tryLock(file_.fd(), lockoffset::kHeader, 1, LockMode::Exclusive)) return 0;
  struct Unlock {
    int fd;
    ~Unlock() { filelock::unlock(fd, lockoffset::kHeader, 1); }
  } unlock{file_.fd()};
  count_ = countFromSize(file_.size());
  std::unique_ptr<IndexFile> rebuilt = IndexFile::open(*this, index, false);
  if (!rebuilt || rebuilt->reindex() != 0)
    return fail(e4index, gone + "; its index " + index + " could not be rebuilt");
  rebuilt.reset();
  // The count last: until it is right, every open rebuilds the index again.
  return writeHeaderCount();
}

int Table::recoverOnOpen() {
  if (!Journal::hotOnDisk(path_)) return 0;
  return recoverDeadWriter();
}

int Table::recoverDeadWriter() {
  // A writer that holds the lock is alive: its journal is its own business.
  // (Asked without taking the lock, which a file we may only read cannot.)
  if (filelock::heldByOthers(file_.fd(), lockoffset::kJournal, 1, LockMode::Exclusive)) return 0;
  // Appends gathered here would be dropped with the dead writer's: the
  // next change rolls it back, after they are written.
  if (!appendBuffer_.empty()) return 0;
  if (readOnly_) {
    if (!Journal::hotOnDisk(path_)) return 0;  // recovered meanwhile
    return fail(e4data, "table " + path_ +
                            " was left half changed by a program that stopped; open it once "
                            "for writing to repair it");
  }
  std::string error;
  int rc = journal_.begin(error, false);
  if (rc == r4locked) return 0;
  if (rc < 0) return fail(rc, error);
  if (rc == 1) rc = recoverJournal();
  return endChange(rc);
}

}  // namespace xb
