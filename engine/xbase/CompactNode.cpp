/*
 * Holds one index node in a single word buffer laid out as record numbers, children when interior,
 * then keys. A node is filled by decode from a page or by from out of an IndexNode, both of which
 * size the buffer through allocate before writing into it. Searches read that layout directly,
 * while leaf inserts and erases shift its parts, so count_ and keysAt_ must change together with
 * the bytes. The highest record number is cached and dropped when a change may lower it.
 */
#include "xbase/CompactNode.h"

#include <algorithm>

#include "xbase/IndexFault.h"

namespace xb {

// Sets the layout without filling it. Three interior entries with 10-byte keys put keysAt_ at 24
// and need 54 bytes, rounded up to 14 words. Old contents are not carried over.
void CompactNode::allocate(int count, int keyLength, bool interior, NodeBuffers* pool) {
  count_ = count;
  // A reused buffer belonged to another node, whose cached maximum must not survive.
  maxKnown_ = false;
  keyLength_ = keyLength;
  keysAt_ = sizeof(std::uint32_t) * static_cast<std::size_t>(interior ? 2 * count : count);
  const std::size_t bytes =
      keysAt_ + static_cast<std::size_t>(count) * static_cast<std::size_t>(keyLength);
  const std::size_t words = (bytes + 3) / 4;
  if (data_ && words <= capacity()) return;
  data_ = makeNodeBuffer(pool ? pool : data_.get_deleter().pool, words);
}

// Binary search over [low, high); equal keys are ordered by record number, so entries must already
// be sorted by both.
int CompactNode::lowerBound(const char* key, std::uint32_t recno) const {
  int low = 0;
  int high = count_;
  while (low < high) {
    const int mid = (low + high) / 2;
    if (compare(mid, key, recno) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

std::uint32_t CompactNode::maxRecno(int skip) const {
  if (!maxKnown_) {
    maxRecno_ = 0;
    for (int i = 0; i < count_; ++i) maxRecno_ = std::max(maxRecno_, recno(i));
    maxKnown_ = true;
  }
  // The cached maximum stands unless the skipped entry holds it. With records 4, 9, 7, skipping
  // the first gives 9 at once; skipping the second takes another scan and gives 7.
  if (skip < 0 || skip >= count_ || recno(skip) != maxRecno_) return maxRecno_;
  std::uint32_t m = 0;
  for (int i = 0; i < count_; ++i)
    if (i != skip) m = std::max(m, recno(i));
  return m;
}

// Leaves only: no child array is moved. The key must not point into this node, since its buffer
// may be replaced or shifted before the key is copied.
void CompactNode::insertAt(int i, const char* key, std::uint32_t recno) {
  const std::size_t n = static_cast<std::size_t>(count_);
  const std::size_t kl = static_cast<std::size_t>(keyLength_);
  const std::size_t need = (4 * (n + 1) + (n + 1) * kl + 3) / 4;
  if (need > capacity()) {
    // Room for a few more: a run of inserts into one leaf grows it rarely.
    NodeBuffer data = makeNodeBuffer(data_.get_deleter().pool, need + need / 4 + 4);
    if (n > 0) {
      std::memcpy(data.get(), data_.get(), 4 * n);
      std::memcpy(reinterpret_cast<char*>(data.get()) + 4 * n, keyData(0), n * kl);
    }
    data_ = std::move(data);
  }
  // Keys sit after the record numbers: each moves up a word, those from i
  // on a key more (the upper ones first, as they move the farther).
  char* keys = reinterpret_cast<char*>(data_.get()) + 4 * n;
  const std::size_t at = static_cast<std::size_t>(i);
  std::memmove(keys + 4 + (at + 1) * kl, keys + at * kl, (n - at) * kl);
  std::memmove(keys + 4, keys, at * kl);
  // Only now may the record numbers spread, as the last one lands on the word where the keys used
  // to begin.
  std::memmove(words() + at + 1, words() + at, 4 * (n - at));
  ++count_;
  keysAt_ = 4 * (n + 1);
  words()[at] = recno;
  if (maxKnown_) maxRecno_ = std::max(maxRecno_, recno);
  std::memcpy(keyBytes(i), key, kl);
}

void CompactNode::eraseAt(int i) {
  const std::size_t n = static_cast<std::size_t>(count_);
  const std::size_t kl = static_cast<std::size_t>(keyLength_);
  const std::size_t at = static_cast<std::size_t>(i);
  // Another entry might share the maximum, but a fresh scan on the next request settles that.
  if (words()[at] == maxRecno_) maxKnown_ = false;
  // Record numbers first: the keys move down a word over the last of them.
  std::memmove(words() + at, words() + at + 1, 4 * (n - at - 1));
  char* keys = reinterpret_cast<char*>(data_.get()) + 4 * n;
  // Lower keys go first: the upper block's new place overlaps the last four bytes of their old
  // one.
  std::memmove(keys - 4, keys, at * kl);
  std::memmove(keys - 4 + at * kl, keys + (at + 1) * kl, (n - at - 1) * kl);
  --count_;
  keysAt_ = 4 * (n - 1);
}

void CompactNode::setSeparator(int i, const char* key, std::uint32_t recno) {
  std::memcpy(keyBytes(i), key, static_cast<std::size_t>(keyLength_));
  words()[i] = recno;
  // The number replaced may have been the maximum. The child stays as it was.
  maxKnown_ = false;
}

IndexNode CompactNode::expand() const {
  IndexNode n;
  n.attr = attr;
  n.left = left;
  n.right = right;
  // Room for the entry a change adds without moving every key.
  n.entries.reserve(static_cast<std::size_t>(count_) + 1);
  n.entries.resize(static_cast<std::size_t>(count_));
  for (int i = 0; i < count_; ++i) {
    IndexNode::Entry& e = n.entries[static_cast<std::size_t>(i)];
    e.key.assign(key(i));
    e.recno = recno(i);
    e.child = leaf() ? IndexNode::kNone : child(i);
  }
  return n;
}

CompactNode CompactNode::from(const IndexNode& node, int keyLength, NodeBuffers* pool) {
  CompactNode c;
  c.attr = node.attr;
  c.left = node.left;
  c.right = node.right;
  c.allocate(static_cast<int>(node.entries.size()), keyLength, !node.leaf(), pool);
  c.freeSpaceTrue_ = node.leaf();
  for (int i = 0; i < c.count_; ++i) {
    const IndexNode::Entry& e = node.entries[static_cast<std::size_t>(i)];
    const std::size_t n = std::min(e.key.size(), static_cast<std::size_t>(keyLength));
    std::memcpy(c.keyBytes(i), e.key.data(), n);
    // Buffers are not cleared on reuse, so the tail must be zeroed for keys to compare
    // predictably.
    std::memset(c.keyBytes(i) + n, 0, static_cast<std::size_t>(keyLength) - n);
    c.words()[i] = e.recno;
    if (!node.leaf()) c.words()[c.count_ + i] = e.child;
  }
  return c;
}

CompactNode CompactNode::decode(const std::uint8_t* page, const NodeFormat& f,
                                const std::string& path, CompactNode&& spare, NodeBuffers* pool) {
  IndexNode head;
  const int count = indexnode::decodeHead(page, head, path);
  CompactNode c = std::move(spare);
  c.attr = head.attr;
  c.left = head.left;
  c.right = head.right;
  // The attributes must be set by now, since leaf() reads them to choose the layout.
  if (c.leaf()) {
    indexnode::LeafReader reader(page, f, count, path);
    c.allocate(count, f.keyLength, false, pool);
    for (int i = 0; reader.next(); ++i) {
      copyKey(c.keyBytes(i), reader.key().data(), f.keyLength);
      c.words()[i] = reader.recno();
    }
    c.freeSpaceTrue_ = reader.freeSpaceTrue();
    return c;
  }
  const indexnode::InteriorReader reader(page, f, count, path);
  c.allocate(count, f.keyLength, true, pool);
  c.freeSpaceTrue_ = false;
  for (int i = 0; i < count; ++i) {
    copyKey(c.keyBytes(i), reader.key(i), f.keyLength);
    c.words()[i] = reader.recno(i);
    c.words()[count + i] = reader.child(i);
  }
  return c;
}

}  // namespace xb
