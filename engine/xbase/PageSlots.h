#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace xb {

// Entries kept per 512-byte page of an index file, found by page number
// through a plain index (1 + the slot, 0 for none) instead of a hash lookup.
// A slot let go keeps what its entry holds for the next entry put there, so
// that a cache at its limit takes no heap memory per miss. An entry's
// address holds until it is let go or the whole is cleared. T has a
// std::uint32_t `offset`, kFree in a free slot.
template <class T>
class PageSlots {
 public:
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  static constexpr std::uint32_t kPageBytes = 512;

  T* find(std::uint32_t offset) {
    const std::size_t page = offset / kPageBytes;
    if (page >= slotOf_.size() || slotOf_[page] == 0) return nullptr;
    T& entry = pool_[slotOf_[page] - 1];
    return entry.offset == offset ? &entry : nullptr;
  }
  // The entry the next add takes when it reuses a slot, else null.
  T* spare() { return freeSlots_.empty() ? nullptr : &pool_[freeSlots_.back()]; }
  // A slot for an offset not kept yet; its other members are as they were.
  T& add(std::uint32_t offset) {
    const std::size_t page = offset / kPageBytes;
    if (page >= slotOf_.size()) slotOf_.resize(std::max(page + 1, slotOf_.size() * 3 / 2));
    std::size_t slot;
    if (!freeSlots_.empty()) {
      slot = freeSlots_.back();
      freeSlots_.pop_back();
    } else {
      slot = pool_.size();
      pool_.emplace_back();
    }
    T& entry = pool_[slot];
    entry.offset = offset;
    slotOf_[page] = static_cast<std::uint32_t>(slot + 1);
    ++size_;
    return entry;
  }
  void release(T& entry) {
    std::uint32_t& slot = slotOf_[entry.offset / kPageBytes];
    freeSlots_.push_back(slot - 1);
    slot = 0;
    entry.offset = kFree;
    --size_;
  }
  void clear() {
    // Only the slots in use are cleared: the page index can be long.
    for (const T& entry : pool_)
      if (entry.offset != kFree) slotOf_[entry.offset / kPageBytes] = 0;
    pool_.clear();
    freeSlots_.clear();
    size_ = 0;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Every slot, free ones too (offset kFree).
  std::deque<T>& all() { return pool_; }

 private:
  std::deque<T> pool_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> slotOf_;
  std::size_t size_ = 0;
};

}  // namespace xb
