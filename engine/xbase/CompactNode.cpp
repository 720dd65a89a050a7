#include "xbase/CompactNode.h"

#include <algorithm>

#include "xbase/IndexFault.h"

namespace xb {

void CompactNode::allocate(int count, int keyLength, bool interior) {
  count_ = count;
  keyLength_ = keyLength;
  keysAt_ = sizeof(std::uint32_t) * static_cast<std::size_t>(interior ? 2 * count : count);
  const std::size_t bytes =
      keysAt_ + static_cast<std::size_t>(count) * static_cast<std::size_t>(keyLength);
  const std::size_t words = (bytes + 3) / 4;
  if (data_ && words <= capacity_) return;
  data_ = std::make_unique_for_overwrite<std::uint32_t[]>(words);
  capacity_ = words;
}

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

IndexNode CompactNode::expand() const {
  IndexNode n;
  n.attr = attr;
  n.left = left;
  n.right = right;
  n.entries.resize(static_cast<std::size_t>(count_));
  for (int i = 0; i < count_; ++i) {
    IndexNode::Entry& e = n.entries[static_cast<std::size_t>(i)];
    e.key.assign(key(i));
    e.recno = recno(i);
    e.child = leaf() ? IndexNode::kNone : child(i);
  }
  return n;
}

CompactNode CompactNode::from(const IndexNode& node, int keyLength) {
  CompactNode c;
  c.attr = node.attr;
  c.left = node.left;
  c.right = node.right;
  c.allocate(static_cast<int>(node.entries.size()), keyLength, !node.leaf());
  for (int i = 0; i < c.count_; ++i) {
    const IndexNode::Entry& e = node.entries[static_cast<std::size_t>(i)];
    const std::size_t n = std::min(e.key.size(), static_cast<std::size_t>(keyLength));
    std::memcpy(c.keyBytes(i), e.key.data(), n);
    std::memset(c.keyBytes(i) + n, 0, static_cast<std::size_t>(keyLength) - n);
    c.words()[i] = e.recno;
    if (!node.leaf()) c.words()[c.count_ + i] = e.child;
  }
  return c;
}

CompactNode CompactNode::decode(const std::uint8_t* page, const NodeFormat& f,
                                const std::string& path, CompactNode&& spare) {
  IndexNode head;
  const int count = indexnode::decodeHead(page, head, path);
  CompactNode c = std::move(spare);
  c.attr = head.attr;
  c.left = head.left;
  c.right = head.right;
  if (c.leaf()) {
    indexnode::LeafReader reader(page, f, count, path);
    c.allocate(count, f.keyLength, false);
    for (int i = 0; reader.next(); ++i) {
      std::memcpy(c.keyBytes(i), reader.key().data(), static_cast<std::size_t>(f.keyLength));
      c.words()[i] = reader.recno();
    }
    return c;
  }
  const indexnode::InteriorReader reader(page, f, count, path);
  c.allocate(count, f.keyLength, true);
  for (int i = 0; i < count; ++i) {
    std::memcpy(c.keyBytes(i), reader.key(i), static_cast<std::size_t>(f.keyLength));
    c.words()[i] = reader.recno(i);
    c.words()[count + i] = reader.child(i);
  }
  return c;
}

}  // namespace xb
