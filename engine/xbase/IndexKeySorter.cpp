/*
 * Takes pairs in arbitrary order and hands them back sorted, in memory while they fit and through
 * a temporary file when they don't. add() packs records into one buffer; when it is full, spill()
 * sorts it and appends it to the file as a run. finish() either sorts the buffer for direct
 * reading or spills the rest and builds a heap over the runs, and next() reads from whichever was
 * set up. The calls must come in that order: every add(), one finish(), then next() until it
 * returns false.
 */
#include "xbase/IndexKeySorter.h"

#include <algorithm>
#include <cstring>

#include "xbase/IndexFault.h"

namespace xb {

namespace {

constexpr std::size_t kRunBuffer = 64 * 1024;
// Records read out of order are asked for this many items ahead.
constexpr std::size_t kAhead = 16;

}  // namespace

// The budget covers a record and its item together. A 10-byte key makes a 14-byte record and a
// 16-byte item, so 64 MiB hold 2,236,962 records. The floor of 1024 records keeps a tiny budget
// from spilling at nearly every key.
IndexKeySorter::IndexKeySorter(int keyLength, std::size_t memoryBudget)
    : keyLength_(static_cast<std::size_t>(keyLength)),
      recordSize_(static_cast<std::size_t>(keyLength) + 4),
      // Each record in the buffer has its item while the buffer is sorted.
      maxRecords_(std::max<std::size_t>(1024, memoryBudget / (recordSize_ + sizeof(Item)))) {}

IndexKeySorter::~IndexKeySorter() {
  if (temp_) std::fclose(temp_);
}

void IndexKeySorter::add(const std::string& key, std::uint32_t recno) {
  // Tested before the record is written, since the buffer has room for exactly maxRecords_
  // records.
  if (used_ / recordSize_ >= maxRecords_) spill();
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(maxRecords_ * recordSize_);
  char* record = buffer_.get() + used_;
  // Records must all have one size: a longer key is cut and a shorter one filled with zero bytes.
  const std::size_t n = std::min(key.size(), keyLength_);
  std::memcpy(record, key.data(), n);
  std::memset(record + n, 0, keyLength_ - n);
  for (int i = 0; i < 4; ++i) record[keyLength_ + i] = static_cast<char>(recno >> (8 * (3 - i)));
  used_ += recordSize_;
}

void IndexKeySorter::sortBuffer() {
  // Byte order of the records: the key, then the record number.
  const std::size_t n = used_ / recordSize_;
  const std::size_t size = recordSize_;
  const std::size_t keyLength = keyLength_;
  const std::size_t head = std::min<std::size_t>(8, keyLength);
  const char* base = buffer_.get();
  items_.clear();
  items_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(base + i * size);
    std::uint64_t v = 0;
    // Keys under eight bytes leave zeros in the low bytes of the prefix. All keys have the same
    // length, so this doesn't change their order.
    for (std::size_t b = 0; b < 8; ++b) v = (v << 8) | (b < head ? p[b] : 0);
    const unsigned char* r = p + keyLength;
    const std::uint32_t recno =
        std::uint32_t(r[0]) << 24 | std::uint32_t(r[1]) << 16 | std::uint32_t(r[2]) << 8 | r[3];
    items_.push_back(Item{v, recno, static_cast<std::uint32_t>(i)});
  }
  std::sort(items_.begin(), items_.end(), [base, size, keyLength](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    // Equal prefixes settle only the first eight bytes, so longer keys compare the rest in the
    // buffer. Comparing recno as a number gives the same order as its big-endian bytes, which the
    // merge in next() compares.
    if (keyLength > 8) {
      const int c =
          std::memcmp(base + a.index * size + 8, base + b.index * size + 8, keyLength - 8);
      if (c != 0) return c < 0;
    }
    return a.recno < b.recno;
  });
}

const char* IndexKeySorter::recordOf(std::size_t at) const {
  if (at + kAhead < items_.size())
    __builtin_prefetch(buffer_.get() + items_[at + kAhead].index * recordSize_);
  return buffer_.get() + items_[at].index * recordSize_;
}

void IndexKeySorter::keyOf(std::size_t at, std::string& key) const {
  const Item& item = items_[at];
  if (keyLength_ <= 8) {
    key.resize(keyLength_);
    // The first key byte sits in the top byte of the prefix: for a 4-byte key the shifts are 56,
    // 48, 40 and 32.
    for (std::size_t b = 0; b < keyLength_; ++b)
      key[b] = static_cast<char>(item.prefix >> (56 - 8 * b));
    return;
  }
  key.assign(recordOf(at), keyLength_);
}

void IndexKeySorter::spill() {
  if (used_ == 0) return;
  if (!temp_) temp_ = std::tmpfile();
  if (!temp_) throw IndexFault(e4write, "Cannot create a temporary file for sorting keys");
  sortBuffer();
  // Runs lie one after another in the file, so the end before writing is this run's offset.
  std::fseek(temp_, 0, SEEK_END);
  Run run;
  run.offset = std::ftell(temp_);
  run.records = items_.size();
  // Written in blocks of records put in order here.
  std::vector<char> block;
  block.reserve(kRunBuffer + recordSize_);
  const auto write = [&] {
    if (!block.empty() && std::fwrite(block.data(), block.size(), 1, temp_) != 1)
      throw IndexFault(e4write, "Cannot write the temporary file for sorting keys");
    block.clear();
  };
  // The buffer's records are already in the run's form.
  for (std::size_t at = 0; at < items_.size(); ++at) {
    const char* record = recordOf(at);
    block.insert(block.end(), record, record + recordSize_);
    // The block may pass the limit by less than one record, which is the extra room reserved
    // above.
    if (block.size() >= kRunBuffer) write();
  }
  write();
  runs_.push_back(std::move(run));
  used_ = 0;
  // The items are made again for each run: the sorters of all tags fill
  // their buffers at once, and only one of them spills at a time.
  std::vector<Item>().swap(items_);
}

bool IndexKeySorter::fill(Run& run) {
  const std::size_t left = run.records - run.taken;
  if (left == 0) return false;
  // Whole records are read, so none is split between two fills: 14-byte records come 4681 at a
  // time. A record larger than the buffer size is still read singly.
  const std::size_t records = std::min(left, std::max<std::size_t>(1, kRunBuffer / recordSize_));
  run.buffer.resize(records * recordSize_);
  // The runs share one file position, and merging jumps between them, so each refill has to seek
  // first.
  std::fseek(temp_, run.offset + static_cast<long>(run.taken * recordSize_), SEEK_SET);
  if (std::fread(run.buffer.data(), recordSize_, records, temp_) != records)
    throw IndexFault(e4read, "Cannot read the temporary file for sorting keys");
  run.taken += records;
  run.bufferPos = 0;
  run.bufferEnd = run.buffer.size();
  return true;
}

// The pointer holds only until the run is advanced past this record or refilled.
const char* IndexKeySorter::head(std::size_t run) const {
  return runs_[run].buffer.data() + runs_[run].bufferPos;
}

void IndexKeySorter::finish() {
  if (runs_.empty()) {
    sortBuffer();
    // Short keys are all in the items.
    if (keyLength_ <= 8) buffer_.reset();
    return;
  }
  // What is still in the buffer becomes the last run, so the merge has a single kind of source; an
  // empty buffer adds none.
  spill();
  merging_ = true;
  for (std::size_t r = 0; r < runs_.size(); ++r)
    if (fill(runs_[r])) heap_.push_back(r);
  // The standard heap keeps its largest element in front; comparing with "greater" brings the run
  // with the smallest record there instead.
  const auto greater = [this](std::size_t a, std::size_t b) {
    return std::memcmp(head(a), head(b), recordSize_) > 0;
  };
  std::make_heap(heap_.begin(), heap_.end(), greater);
}

bool IndexKeySorter::next(std::string& key, std::uint32_t& recno) {
  if (!merging_) {
    if (read_ >= items_.size()) return false;
    keyOf(read_, key);
    recno = items_[read_++].recno;
    return true;
  }
  if (heap_.empty()) return false;
  const auto greater = [this](std::size_t a, std::size_t b) {
    return std::memcmp(head(a), head(b), recordSize_) > 0;
  };
  // The run must leave the heap order before its position moves, because the comparison reads the
  // current heads.
  std::pop_heap(heap_.begin(), heap_.end(), greater);
  const std::size_t r = heap_.back();
  // Key and record number are copied out before the run advances, as fill() overwrites the buffer
  // they lie in.
  key.assign(head(r), keyLength_);
  const auto* p = reinterpret_cast<const unsigned char*>(head(r)) + keyLength_;
  recno = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
  Run& run = runs_[r];
  run.bufferPos += recordSize_;
  // A run with records left goes back into the heap under its new head; a used-up one stays at the
  // back and is dropped.
  if (run.bufferPos < run.bufferEnd || fill(run))
    std::push_heap(heap_.begin(), heap_.end(), greater);
  else
    heap_.pop_back();
  return true;
}

}  // namespace xb
