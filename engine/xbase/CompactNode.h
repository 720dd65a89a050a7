#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/IndexNode.h"
#include "xbase/NodeBuffers.h"

namespace xb {

// A decoded node as a tree keeps it between calls: the record numbers, the
// children (interior nodes only) and the keys each side by side in one
// buffer, keys at a fixed stride. A search then touches a few cache lines
// instead of one entry object per key, and a leaf takes about as much
// memory as its page. One entry into or out of a leaf, or an interior
// entry's separator, changes it in place (as its page is edited); other
// changes work on an IndexNode (expand) and make a new one from it.
class CompactNode {
 public:
  std::uint16_t attr = IndexNode::kRoot | IndexNode::kLeaf;
  std::uint32_t left = IndexNode::kNone;
  std::uint32_t right = IndexNode::kNone;

  bool leaf() const { return (attr & IndexNode::kLeaf) != 0; }
  bool root() const { return (attr & IndexNode::kRoot) != 0; }
  int size() const { return count_; }
  bool empty() const { return count_ == 0; }
  int keyLength() const { return keyLength_; }
  // Memory taken, the object itself included.
  std::size_t bytes() const { return sizeof(CompactNode) + (data_ ? capacity() * 4 : 0); }

  const char* keyData(int i) const {
    return reinterpret_cast<const char*>(data_.get()) + keysAt_ +
           static_cast<std::size_t>(i) * static_cast<std::size_t>(keyLength_);
  }
  std::string_view key(int i) const { return {keyData(i), static_cast<std::size_t>(keyLength_)}; }
  std::uint32_t recno(int i) const { return words()[i]; }
  std::uint32_t child(int i) const { return words()[count_ + i]; }

  // Orders entry i against (key, recno); key holds keyLength bytes.
  int compare(int i, const char* key, std::uint32_t recno) const {
    const int c = compareKeys(keyData(i), key, keyLength_);
    if (c != 0) return c;
    const std::uint32_t r = this->recno(i);
    return r < recno ? -1 : r > recno ? 1 : 0;
  }
  // As memcmp, eight bytes at a time without a call: keys are short. A
  // key of eight bytes or more ends with its last eight, the ones already
  // found equal among them again.
  static int compareKeys(const char* a, const char* b, int n) {
    if (n < 8) return n > 0 ? std::memcmp(a, b, static_cast<std::size_t>(n)) : 0;
    for (int at = 0;; at += 8) {
      if (at > n - 8) at = n - 8;
      std::uint64_t x, y;
      std::memcpy(&x, a + at, 8);
      std::memcpy(&y, b + at, 8);
      if (x != y) {
        if constexpr (std::endian::native == std::endian::little) {
          x = __builtin_bswap64(x);
          y = __builtin_bswap64(y);
        }
        return x < y ? -1 : 1;
      }
      if (at == n - 8) return 0;
    }
  }
  // As memcpy for keys of eight to sixteen bytes, in two moves of eight
  // that may overlap, without a call.
  static void copyKey(char* to, const char* from, int n) {
    if (n < 8 || n > 16) {
      std::memcpy(to, from, static_cast<std::size_t>(n));
      return;
    }
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  }
  // The index of the first entry at or above (key, recno), size() if none.
  int lowerBound(const char* key, std::uint32_t recno) const;

  // Whether the leaf's page states its free space truly, as this engine
  // writes it (checked when decoded): an edit in place then reads only
  // the entries on one side of its place.
  bool freeSpaceTrue() const { return freeSpaceTrue_; }
  // The highest record number, entry `skip` left out. Kept while entries
  // come in: a run of inserts into a leaf asks for it at each one.
  std::uint32_t maxRecno(int skip = -1) const;
  // A leaf's entry going in at i (key: keyLength bytes) or out.
  void insertAt(int i, const char* key, std::uint32_t recno);
  void eraseAt(int i);
  // An interior entry's key and record number.
  void setSeparator(int i, const char* key, std::uint32_t recno);

  // The same node with one key object per entry, to change it.
  IndexNode expand() const;
  // keyLength bytes of each key are kept (shorter ones padded with 0x00).
  // The node's page is the one indexnode::encode writes. Buffers come from
  // `pool` when given (one that grows later too), else from the heap.
  static CompactNode from(const IndexNode& node, int keyLength, NodeBuffers* pool = nullptr);
  // Straight from a page, without an entry object per key, into the buffer
  // of `spare` when it is large enough (a node let go). Throws IndexFault
  // (e4index, naming path) as indexnode::decode does.
  static CompactNode decode(const std::uint8_t* page, const NodeFormat& format,
                            const std::string& path, CompactNode&& spare,
                            NodeBuffers* pool = nullptr);
  static CompactNode decode(const std::uint8_t* page, const NodeFormat& format,
                            const std::string& path) {
    return decode(page, format, path, CompactNode{});
  }

 private:
  void allocate(int count, int keyLength, bool interior, NodeBuffers* pool);
  std::size_t capacity() const { return data_.get_deleter().words; }
  std::uint32_t* words() { return data_.get(); }
  const std::uint32_t* words() const { return data_.get(); }
  char* keyBytes(int i) { return const_cast<char*>(keyData(i)); }

  int count_ = 0;
  int keyLength_ = 0;
  bool freeSpaceTrue_ = false;
  std::size_t keysAt_ = 0;
  // Record numbers, then children (interior), then the keys.
  NodeBuffer data_;
  mutable std::uint32_t maxRecno_ = 0;
  mutable bool maxKnown_ = false;
};

}  // namespace xb
