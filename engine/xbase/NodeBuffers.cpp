/*
 * Rounds each request up to a 64-byte step and serves it from the free list of that size, else
 * carves it from the current block. A returned buffer goes on its list, with the link kept in its
 * own first bytes. When the last pooled buffer comes back, the lists are dropped and carving
 * starts over at the first block. Larger requests go to the heap and are not counted.
 */
#include "xbase/NodeBuffers.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace xb {

namespace {

constexpr std::size_t kFirstBlock = 16 * 1024 / 4;       // words
constexpr std::size_t kHugeBlock = 2 * 1024 * 1024 / 4;  // words, a huge page

// A block of 2 MB on a 2 MB boundary, where the kernel can put a huge page.
std::uint32_t* mapHuge() {
  const std::size_t bytes = kHugeBlock * 4;
  // Twice the size is mapped, so an aligned block must lie inside. With the area starting at 3 MB,
  // the block is 4 to 6 MB, and the 1 MB on each side is unmapped.
  void* area =
      ::mmap(nullptr, 2 * bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + bytes - 1) / bytes * bytes;
  if (aligned > start) ::munmap(area, aligned - start);
  ::munmap(reinterpret_cast<void*>(aligned + bytes), start + bytes - aligned);
  auto* block = reinterpret_cast<void*>(aligned);
  ::madvise(block, bytes, MADV_HUGEPAGE);  // a hint: small pages serve too
  return static_cast<std::uint32_t*>(block);
}

}  // namespace

NodeBuffers::~NodeBuffers() {
  for (const Block& b : blocks_) {
    if (b.mapped)
      ::munmap(b.words, b.size * 4);
    else
      std::free(b.words);
  }
}

std::uint32_t* NodeBuffers::take(std::size_t& words) {
  if (words > kLargest) return new std::uint32_t[words];
  // Zero words still take one step, since a free buffer must hold a link; 17 words become 32 and
  // use list 1.
  const std::size_t steps = std::max<std::size_t>(1, (words + kStep - 1) / kStep);
  words = steps * kStep;
  ++out_;
  std::uint32_t*& head = free_[steps - 1];
  if (head) {
    std::uint32_t* buffer = head;
    std::memcpy(&head, buffer, sizeof head);
    return buffer;
  }
  if (block_ == blocks_.size() || carved_ + words > blocks_[block_].size) nextBlock();
  std::uint32_t* buffer = blocks_[block_].words + carved_;
  carved_ += words;
  return buffer;
}

void NodeBuffers::give(std::uint32_t* buffer, std::size_t words) {
  if (words > kLargest) {
    delete[] buffer;
    return;
  }
  push(buffer, words);
  // The buffer just pushed is dropped from its list too: an entry left there would overlap what is
  // carved next.
  if (--out_ > 0) return;
  // Nothing is out: every block is free to carve again from the start.
  free_.fill(nullptr);
  block_ = 0;
  carved_ = 0;
}

void NodeBuffers::push(std::uint32_t* buffer, std::size_t words) {
  std::uint32_t*& head = free_[words / kStep - 1];
  std::memcpy(buffer, &head, sizeof head);
  head = buffer;
}

void NodeBuffers::nextBlock() {
  if (block_ < blocks_.size()) {
    // The end of the block serves a smaller buffer later.
    const std::size_t left = (blocks_[block_].size - carved_) / kStep * kStep;
    if (left >= kStep) push(blocks_[block_].words + carved_, std::min(left, kLargest));
    ++block_;
    carved_ = 0;
    if (block_ < blocks_.size()) return;
  }
  // Every block holds the largest buffer.
  const std::size_t size =
      blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kHugeBlock);
  Block b{nullptr, size, size == kHugeBlock};
  if (b.mapped) {
    b.words = mapHuge();
  } else {
    b.words = static_cast<std::uint32_t*>(std::aligned_alloc(64, size * 4));
    if (!b.words) throw std::bad_alloc();
  }
  blocks_.push_back(b);
  blockBytes_ += size * 4;
}

void NodeBufferRelease::operator()(std::uint32_t* buffer) const {
  if (pool)
    pool->give(buffer, words);
  else
    delete[] buffer;
}

NodeBuffer makeNodeBuffer(NodeBuffers* pool, std::size_t words) {
  if (!pool) return NodeBuffer(new std::uint32_t[words], NodeBufferRelease{nullptr, words});
  // take() rounds `words` up, so the release keeps the real size and give() finds the same list.
  std::uint32_t* buffer = pool->take(words);
  return NodeBuffer(buffer, NodeBufferRelease{pool, words});
}

}  // namespace xb
