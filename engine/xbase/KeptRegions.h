#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace xb {

// The regions of one file a journal kept in the current change, so that
// each is kept once. Whole 512-byte blocks (index pages: a bulk run keeps
// hundreds of thousands) take a bit each, other regions their offset and
// length. Clearing costs what was added, and the room stays for the next
// change (a single append keeps a few pages far apart in a large index).
class KeptRegions {
 public:
  // False when the region was kept already.
  bool add(std::uint64_t offset, std::size_t n) {
    if (n != kBlock || offset % kBlock != 0) return others_.emplace(offset, n).second;
    const std::uint64_t block = offset / kBlock;
    const std::size_t word = static_cast<std::size_t>(block / 64);
    const std::uint64_t bit = std::uint64_t{1} << (block % 64);
    if (word >= bits_.size()) bits_.resize(word + 1);
    if (bits_[word] & bit) return false;
    if (bits_[word] == 0) used_.push_back(word);
    bits_[word] |= bit;
    return true;
  }
  void clear() {
    for (std::size_t word : used_) bits_[word] = 0;
    used_.clear();
    others_.clear();
  }

 private:
  static constexpr std::uint64_t kBlock = 512;
  std::vector<std::uint64_t> bits_;
  std::vector<std::size_t> used_;  // words of bits_ with a bit set
  std::set<std::pair<std::uint64_t, std::size_t>> others_;
};

}  // namespace xb
