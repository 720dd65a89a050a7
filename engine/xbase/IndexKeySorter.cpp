#include "xbase/IndexKeySorter.h"

#include <algorithm>
#include <cstring>

#include "xbase/IndexFault.h"

namespace xb {

namespace {

constexpr std::size_t kRunBuffer = 64 * 1024;

}  // namespace

IndexKeySorter::IndexKeySorter(int keyLength, std::size_t memoryBudget)
    : keyLength_(static_cast<std::size_t>(keyLength)),
      recordSize_(static_cast<std::size_t>(keyLength) + 4),
      maxRecords_(std::max<std::size_t>(1024, memoryBudget / (recordSize_ + 4))) {}

IndexKeySorter::~IndexKeySorter() {
  if (temp_) std::fclose(temp_);
}

void IndexKeySorter::add(const std::string& key, std::uint32_t recno) {
  if (buffer_.size() / recordSize_ >= maxRecords_) spill();
  const std::size_t at = buffer_.size();
  if (at == buffer_.capacity())  // grow by doubling, but never past the budget
    buffer_.reserve(std::min(std::max(at * 2, recordSize_ * 4096), maxRecords_ * recordSize_));
  buffer_.resize(at + recordSize_, '\0');
  std::memcpy(buffer_.data() + at, key.data(), std::min(key.size(), keyLength_));
  for (int i = 0; i < 4; ++i)
    buffer_[at + keyLength_ + i] = static_cast<char>(recno >> (8 * (3 - i)));
}

void IndexKeySorter::sortBuffer() {
  // Sorted by the first eight bytes as one big-endian number, the rest of
  // the record only on a tie: most comparisons are then one integer's.
  struct Item {
    std::uint64_t prefix;
    std::uint32_t index;
  };
  const std::size_t n = buffer_.size() / recordSize_;
  const std::size_t size = recordSize_;
  const std::size_t head = std::min<std::size_t>(8, size);
  const char* base = buffer_.data();
  std::vector<Item> items(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(base + i * size);
    std::uint64_t v = 0;
    for (std::size_t b = 0; b < 8; ++b) v = (v << 8) | (b < head ? p[b] : 0);
    items[i] = Item{v, static_cast<std::uint32_t>(i)};
  }
  std::sort(items.begin(), items.end(), [base, size, head](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return std::memcmp(base + a.index * size + head, base + b.index * size + head, size - head) < 0;
  });
  order_.resize(n);
  for (std::size_t i = 0; i < n; ++i) order_[i] = items[i].index;
}

void IndexKeySorter::spill() {
  if (buffer_.empty()) return;
  if (!temp_) temp_ = std::tmpfile();
  if (!temp_) throw IndexFault(e4write, "Cannot create a temporary file for sorting keys");
  sortBuffer();
  std::fseek(temp_, 0, SEEK_END);
  Run run;
  run.offset = std::ftell(temp_);
  run.records = order_.size();
  for (std::uint32_t i : order_)
    if (std::fwrite(buffer_.data() + i * recordSize_, recordSize_, 1, temp_) != 1)
      throw IndexFault(e4write, "Cannot write the temporary file for sorting keys");
  runs_.push_back(std::move(run));
  buffer_.clear();
  order_.clear();
}

bool IndexKeySorter::fill(Run& run) {
  const std::size_t left = run.records - run.taken;
  if (left == 0) return false;
  const std::size_t records = std::min(left, std::max<std::size_t>(1, kRunBuffer / recordSize_));
  run.buffer.resize(records * recordSize_);
  std::fseek(temp_, run.offset + static_cast<long>(run.taken * recordSize_), SEEK_SET);
  if (std::fread(run.buffer.data(), recordSize_, records, temp_) != records)
    throw IndexFault(e4read, "Cannot read the temporary file for sorting keys");
  run.taken += records;
  run.bufferPos = 0;
  run.bufferEnd = run.buffer.size();
  return true;
}

const char* IndexKeySorter::head(std::size_t run) const {
  return runs_[run].buffer.data() + runs_[run].bufferPos;
}

void IndexKeySorter::finish() {
  if (runs_.empty()) {
    sortBuffer();
    return;
  }
  spill();
  merging_ = true;
  for (std::size_t r = 0; r < runs_.size(); ++r)
    if (fill(runs_[r])) heap_.push_back(r);
  const auto greater = [this](std::size_t a, std::size_t b) {
    return std::memcmp(head(a), head(b), recordSize_) > 0;
  };
  std::make_heap(heap_.begin(), heap_.end(), greater);
}

bool IndexKeySorter::next(std::string& key, std::uint32_t& recno) {
  const char* record;
  if (!merging_) {
    if (read_ >= order_.size()) return false;
    record = buffer_.data() + order_[read_++] * recordSize_;
  } else {
    if (heap_.empty()) return false;
    const auto greater = [this](std::size_t a, std::size_t b) {
      return std::memcmp(head(a), head(b), recordSize_) > 0;
    };
    std::pop_heap(heap_.begin(), heap_.end(), greater);
    const std::size_t r = heap_.back();
    key.assign(head(r), keyLength_);
    const auto* p = reinterpret_cast<const unsigned char*>(head(r)) + keyLength_;
    recno = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    Run& run = runs_[r];
    run.bufferPos += recordSize_;
    if (run.bufferPos < run.bufferEnd || fill(run))
      std::push_heap(heap_.begin(), heap_.end(), greater);
    else
      heap_.pop_back();
    return true;
  }
  key.assign(record, keyLength_);
  const auto* p = reinterpret_cast<const unsigned char*>(record) + keyLength_;
  recno = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
  return true;
}

}  // namespace xb
