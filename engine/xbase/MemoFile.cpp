/*
 * Appends memos to a block file and reads them back. A memo is named by the number of its first
 * block and stored as a type, a length and its bytes, padded with zeros to whole blocks. write
 * puts it in gathered_ while the memo lock is held; flush sends the gathered run to the file and
 * lets the lock go. Until then read and length serve those blocks from memory. For other blocks
 * read tries the mapping, then the read window, then a direct read. blockSize_, taken from the
 * header by open, turns block numbers into offsets.
 */
#include "xbase/MemoFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "xbase/ByteOrder.h"
#include "xbase/Codes.h"

namespace xb {

namespace memoheader {

int parse(std::string_view bytes, MemoHeader& out, std::string& error) {
  if (bytes.size() < kSize) {
    error = "memo file is shorter than its header";
    return e4memoCorrupt;
  }
  out.nextFree = bytes::getU32BE(bytes.data());
  out.blockSize = bytes::getU16BE(bytes.data() + 6);
  if (out.blockSize == 0) {
    // Some writers keep the size as a 32-bit number at 4-7.
    out.blockSize = bytes::getU32BE(bytes.data() + 4);
  }
  if (out.blockSize == 0 || out.blockSize > 0xFFFF) {
    error = "memo file has no valid block size";
    return e4memoCorrupt;
  }
  return 0;
}

// Bytes 4 and 5 stay zero, so the block size reads the same as a 16-bit number at 6 or a 32-bit
// one at 4.
std::string build(const MemoHeader& h) {
  std::string out(kSize, '\0');
  bytes::putU32BE(out.data(), h.nextFree);
  bytes::putU16BE(out.data() + 6, static_cast<std::uint16_t>(h.blockSize));
  return out;
}

// Rounds up, so no memo block overlaps the header: size 64 gives block 8, size 1000 gives block 1.
// The size must not be zero; open and initialize refuse that beforehand.
std::uint32_t firstBlock(std::uint32_t blockSize) {
  return static_cast<std::uint32_t>((kSize + blockSize - 1) / blockSize);
}

}  // namespace memoheader

namespace {
// Four bytes of type and four of length; the stored length does not count these eight.
constexpr std::size_t kBlockHeader = 8;
// Gathered memos are written once they fill this much.
constexpr std::size_t kGatherLimit = 1 << 20;
// Read windows: small for a lone memo, growing to large for walks.
constexpr std::size_t kSmallFill = 4096;
constexpr std::size_t kLargeFill = 65536;

std::string outside(std::uint32_t block, const std::string& path) {
  return "memo block " + std::to_string(block) + " lies outside the memo file " + path;
}
}  // namespace

// Gathered memos reach the file through flush or close, not here. The lock can still be released
// because file_ is destroyed after this body.
MemoFile::~MemoFile() {
  releaseLock();
}

// The flush needs the open descriptor, so it comes first. Its error is not passed on: a caller
// that needs the outcome calls flush itself before closing.
void MemoFile::close() {
  std::string error;
  flush(error);
  file_.close();
}

int MemoFile::open(const std::string& path, bool writable, std::string& error) {
  path_ = path;
  if (!file_.open(path, writable)) {
    error = "cannot open memo file " + path + ": " + std::strerror(errno);
    return e4open;
  }
  char head[memoheader::kSize];
  std::int64_t got = file_.readSome(0, head, sizeof head);
  MemoHeader h;
  // A failed read counts as zero bytes, so parse reports it as a file too short for its header.
  int rc = memoheader::parse(std::string_view(head, got < 0 ? 0 : static_cast<std::size_t>(got)), h,
                             error);
  if (rc != 0) {
    error += " (" + path + ")";
    file_.close();
    return rc;
  }
  blockSize_ = h.blockSize;
  return 0;
}

int MemoFile::initialize(const File& file, std::uint32_t blockSize, std::string& error) {
  // build stores the size in 16 bits, so a larger one would be cut.
  if (blockSize == 0 || blockSize > 0xFFFF) {
    error = "memo block size " + std::to_string(blockSize) + " is not valid";
    return e4create;
  }
  MemoHeader h{memoheader::firstBlock(blockSize), blockSize};
  std::string bytes = memoheader::build(h);
  // The file reaches the first block, so its length is next free x size.
  bytes.resize(static_cast<std::size_t>(h.nextFree) * blockSize, '\0');
  if (!file.writeAt(0, bytes.data(), bytes.size())) {
    error = std::string("cannot write a memo file header: ") + std::strerror(errno);
    return e4write;
  }
  return 0;
}

int MemoFile::length(std::uint32_t block, std::uint32_t& len, std::string& error) const {
  len = 0;
  if (block == 0) return 0;
  const std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize_;
  if (gathering_ && block >= gatherFirst_ && block < gatherNext_) {
    // Memory offsets count from the first gathered block: with gatherFirst_ 20 and size 64, block
    // 23 starts at byte 192 and its length is at 196.
    len = bytes::getU32BE(gathered_.data() + (block - gatherFirst_) * blockSize_ + 4);
    return 0;
  }
  char head[kBlockHeader];
  std::int64_t size = file_.size();
  if (block < memoheader::firstBlock(blockSize_) || size < 0 ||
      at + kBlockHeader > static_cast<std::uint64_t>(size) ||
      !file_.readAt(at, head, sizeof head)) {
    error = outside(block, path_);
    return e4memoCorrupt;
  }
  len = bytes::getU32BE(head + 4);
  if (at + kBlockHeader + len > static_cast<std::uint64_t>(size)) {
    len = 0;
    error = "memo at block " + std::to_string(block) + " runs past the end of " + path_;
    return e4memoCorrupt;
  }
  return 0;
}

void MemoFile::dropCache() {
  // An empty window makes the next read go to the file again; the buffer itself is kept for reuse.
  windowLength_ = 0;
  nextFill_ = kSmallFill;
}

bool MemoFile::inWindow(std::uint64_t at, std::uint64_t n) const {
  return windowLength_ > 0 && at >= windowStart_ && at + n <= windowStart_ + windowLength_;
}

void MemoFile::fill(std::uint64_t at, std::size_t size) const {
  // Walks read ever larger windows; a lone read stays small.
  size = std::max(size, nextFill_);
  // Successive fills read at least 4096, 8192, 16384, 32768, then 65536 bytes, until dropCache
  // starts over. A fill near the end of the file may bring less, so callers test inWindow again
  // afterwards.
  nextFill_ = std::min(nextFill_ * 2, kLargeFill);
  window_.resize(size);
  std::int64_t got = file_.readSome(at, window_.data(), size);
  windowStart_ = at;
  windowLength_ = got < 0 ? 0 : static_cast<std::size_t>(got);
}

int MemoFile::read(std::uint32_t block, std::string& out, std::string& error,
                   std::uint32_t* type) const {
  out.clear();
  if (block == 0) return 0;
  if (block < memoheader::firstBlock(blockSize_)) {
    error = outside(block, path_);
    return e4memoCorrupt;
  }
  const std::uint64_t at = static_cast<std::uint64_t>(block) * blockSize_;
  if (gathering_ && block >= gatherFirst_ && block < gatherNext_) {
    const char* p = gathered_.data() + (block - gatherFirst_) * blockSize_;
    if (type) *type = bytes::getU32BE(p);
    out.assign(p + kBlockHeader, bytes::getU32BE(p + 4));
    return 0;
  }
  if (const char* head = map_.at(file_.fd(), at, kBlockHeader)) {
    if (type) *type = bytes::getU32BE(head);
    const std::uint64_t len = bytes::getU32BE(head + 4);
    // The mapping refuses a length the file does not hold.
    if (const char* p = map_.at(file_.fd(), at, static_cast<std::size_t>(kBlockHeader + len))) {
      out.assign(p + kBlockHeader, static_cast<std::size_t>(len));
      return 0;
    }
  }
  if (!inWindow(at, kBlockHeader)) fill(at, kSmallFill);
  if (!inWindow(at, kBlockHeader)) {
    error = outside(block, path_);
    return e4memoCorrupt;
  }
  const char* head = window_.data() + (at - windowStart_);
  if (type) *type = bytes::getU32BE(head);
  const std::uint64_t len = bytes::getU32BE(head + 4);
  auto runsPast = [&] {
    out.clear();
    error = "memo at block " + std::to_string(block) + " runs past the end of " + path_;
    return e4memoCorrupt;
  };
  // The length is known only after the head is read. A 5000-byte memo needs 5008 bytes, so a first
  // 4096-byte window is filled again from the same block. That fill may move the buffer, so head
  // is not used after it.
  if (!inWindow(at, kBlockHeader + len) && kBlockHeader + len <= kLargeFill) {
    fill(at, static_cast<std::size_t>(kBlockHeader + len));
    if (!inWindow(at, kBlockHeader + len)) return runsPast();
  }
  if (inWindow(at, kBlockHeader + len)) {
    out.assign(window_.data() + (at - windowStart_) + kBlockHeader, len);
    return 0;
  }
  // A long memo is read on its own, after checking its length against the
  // file so that a damaged length cannot make us allocate gigabytes.
  std::int64_t size = file_.size();
  if (size < 0 || at + kBlockHeader + len > static_cast<std::uint64_t>(size)) return runsPast();
  out.resize(len);
  if (!file_.readAt(at + kBlockHeader, out.data(), len)) return runsPast();
  return 0;
}

// On 0 the memo lock stays held and flush must release it; on failure it is not held.
int MemoFile::startAllocation(const LockPolicy& policy, std::uint64_t& next, std::string& error) {
  int rc = filelock::lock(file_.fd(), lockoffset::kMemo, 1, LockMode::Exclusive, policy);
  if (rc != 0) return rc;
  char head[8];
  std::int64_t size = file_.size();
  if (size < 0 || !file_.readAt(0, head, sizeof head)) {
    releaseLock();
    error = "cannot read the header of " + path_;
    return e4read;
  }
  // Never trust a next-free block that points inside the used part of the
  // file: a stale header would make us overwrite live memos.
  std::uint64_t end = (static_cast<std::uint64_t>(size) + blockSize_ - 1) / blockSize_;
  // The file's end is rounded up to a whole block: 1000 bytes at size 64 give block 16, which wins
  // over a header that says 12.
  next = std::max({static_cast<std::uint64_t>(bytes::getU32BE(head)), end,
                   static_cast<std::uint64_t>(memoheader::firstBlock(blockSize_))});
  return 0;
}

void MemoFile::releaseLock() {
  if (file_.isOpen()) filelock::unlock(file_.fd(), lockoffset::kMemo, 1);
}

// With gather, a 0 means the block number is reserved, not that the bytes are in the file; a write
// error then comes from a later flush.
int MemoFile::write(std::string_view data, std::uint32_t type, const LockPolicy& policy,
                    std::uint32_t& block, std::string& error, bool gather) {
  block = 0;
  if (data.empty()) return 0;
  if (data.size() > 0xFFFFFFFFull - kBlockHeader) {
    error = "memo is too long";
    return e4memoCorrupt;
  }
  if (!gathering_) {
    std::uint64_t next = 0;
    if (int rc = startAllocation(policy, next, error); rc != 0) return rc;
    gathering_ = true;
    gatherFirst_ = gatherNext_ = next;
    gathered_.clear();
  }
  // The head counts too: at size 64, 56 bytes of data fit one block and 57 take two.
  const std::uint64_t blocks = (kBlockHeader + data.size() + blockSize_ - 1) / blockSize_;
  if (gatherNext_ + blocks > 0xFFFFFFFFull) {
    std::string ignored;
    // Memos gathered earlier already have block numbers their callers hold, so they are written
    // out before this one is refused, and the lock is let go.
    flush(ignored);
    error = "memo file " + path_ + " is full";
    return e4memoCorrupt;
  }
  const std::size_t at = gathered_.size();
  gathered_.resize(at + blocks * blockSize_, '\0');
  bytes::putU32BE(gathered_.data() + at, type);
  bytes::putU32BE(gathered_.data() + at + 4, static_cast<std::uint32_t>(data.size()));
  std::memcpy(gathered_.data() + at + kBlockHeader, data.data(), data.size());
  block = static_cast<std::uint32_t>(gatherNext_);
  gatherNext_ += blocks;
  // Reaching the limit also ends the run, so the next write takes the lock and reads the header
  // anew.
  if (!gather || gathered_.size() >= kGatherLimit) return flush(error);
  return 0;
}

int MemoFile::flush(std::string& error) {
  if (!gathering_) return 0;
  char nextFree[4];
  bytes::putU32BE(nextFree, static_cast<std::uint32_t>(gatherNext_));
  if (journal_) {
    // The old bytes must be in the journal before either write below. If they cannot be kept, the
    // gathered memos are dropped and this flush leaves the memo file as it was.
    if (int rc = journal_->save(
            path_, file_.fd(),
            {{0, sizeof nextFree}, {gatherFirst_ * blockSize_, gathered_.size()}}, error);
        rc != 0) {
      gathering_ = false;
      gathered_.clear();
      releaseLock();
      return rc;
    }
  }
  // The data first, then the header that hands the space out.
  bool ok = file_.writeAt(gatherFirst_ * blockSize_, gathered_.data(), gathered_.size()) &&
            file_.writeAt(0, nextFree, sizeof nextFree);
  // The run ends whether or not the writes succeeded. The lock goes only after the header is
  // written, so the next process to allocate sees the new free block.
  gathering_ = false;
  gathered_.clear();
  releaseLock();
  if (!ok) {
    error = "cannot write memo file " + path_ + ": " + std::strerror(errno);
    return e4write;
  }
  return 0;
}

}  // namespace xb
