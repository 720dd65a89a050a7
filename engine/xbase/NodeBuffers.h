#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace xb {

// Buffers for one tree's decoded nodes, carved from large blocks and given
// back by size. Seeks over a big index decode a node at almost every miss:
// one heap allocation each touched fresh memory a page at a time, and on a
// virtual machine a page's first touch costs more than the decode. Blocks
// grow from 16 KB (a small table's tree stays small) to 2 MB, which the
// kernel may back with one huge page: one fault, and one TLB entry for
// some two thousand leaves. Sizes go up in steps of 64 bytes; a buffer
// above the largest step comes from the heap. The blocks stay until the
// owner goes, and are carved again from the first once no buffer is out
// (the tree let every node go), so the memory kept is what the tree's node
// limit let it use at most.
class NodeBuffers {
 public:
  NodeBuffers() = default;
  ~NodeBuffers();
  NodeBuffers(const NodeBuffers&) = delete;
  NodeBuffers& operator=(const NodeBuffers&) = delete;

  // A buffer of at least `words` words, 64-byte aligned; `words` becomes
  // its real size, the one to give back.
  std::uint32_t* take(std::size_t& words);
  void give(std::uint32_t* buffer, std::size_t words);

  // Bytes of the blocks taken from the system.
  std::size_t blockBytes() const { return blockBytes_; }

 private:
  static constexpr std::size_t kStep = 16;  // words: 64 bytes
  static constexpr std::size_t kLargest = 1024;
  struct Block {
    std::uint32_t* words;
    std::size_t size;  // words
    bool mapped;
  };
  void push(std::uint32_t* buffer, std::size_t words);
  void nextBlock();

  std::array<std::uint32_t*, kLargest / kStep> free_{};
  std::vector<Block> blocks_;
  std::size_t block_ = 0;  // the block being carved
  std::size_t carved_ = 0;
  std::size_t out_ = 0;
  std::size_t blockBytes_ = 0;
};

// Gives a buffer back to its pool, or to the heap when it came from there.
struct NodeBufferRelease {
  NodeBuffers* pool = nullptr;
  std::size_t words = 0;
  void operator()(std::uint32_t* buffer) const;
};
using NodeBuffer = std::unique_ptr<std::uint32_t[], NodeBufferRelease>;

// From the pool when there is one, else from the heap (uninitialised).
NodeBuffer makeNodeBuffer(NodeBuffers* pool, std::size_t words);

}  // namespace xb
