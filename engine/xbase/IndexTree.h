#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/CompactNode.h"
#include "xbase/IndexKey.h"
#include "xbase/IndexNode.h"
#include "xbase/IndexPageFile.h"
#include "xbase/IndexTagHeader.h"
#include "xbase/PageSlots.h"

namespace xb {

// A stream of (key, record number) pairs in ascending order, for bulk loads.
class SortedKeySource {
 public:
  virtual ~SortedKeySource() = default;
  virtual bool next(std::string& key, std::uint32_t& recno) = 0;
};

// The B+-tree of one tag inside an index file, always kept in ascending
// (key, record number) order; descending tags only walk it the other way.
// Every call must run inside a hold of the page file (a write hold for the
// changing ones) and throws IndexFault on damage or I/O failure.
class IndexTree {
 public:
  struct Pos {
    std::uint32_t leaf = IndexNode::kNone;
    int index = 0;
    std::string key;
    std::uint32_t recno = 0;
    std::uint64_t generation = 0;  // of the page file when found
    std::uint64_t changes = 0;     // of this tree when found
  };

  IndexTree(IndexPageFile& file, std::uint32_t headerOffset);
  // Decoded nodes point back at the tree's buffers.
  IndexTree(const IndexTree&) = delete;
  IndexTree& operator=(const IndexTree&) = delete;

  std::uint32_t headerOffset() const { return headerOffset_; }
  IndexPageFile& file() const { return file_; }
  // Reads the tag header again when the file changed.
  const IndexTagHeader& header();
  int keyLength() { return header().keyLength; }
  KeyKind kind() const { return kind_; }
  // Decides the filler byte of leaf compression; the file does not record it.
  void setKind(KeyKind kind);
  NodeFormat format() { return NodeFormat{header().keyLength, indexkey::fillerFor(kind_)}; }

  // Writes a fresh header with an empty root leaf (pages already allocated).
  void initialize(const IndexTagHeader& header);
  void writeHeader(const IndexTagHeader& header);

  // Changes. insert answers false when a unique tag already holds the key.
  bool insert(std::string_view key, std::uint32_t recno);
  // For a tag that is not unique, inside a batch of the page file: the
  // entry goes in later, sorted with the others deferred, at the next use of
  // the tree (every call below applies them first) or applyPending. Keys in
  // key order fill each leaf in one change instead of one change per key.
  void insertLater(std::string_view key, std::uint32_t recno);
  void applyPending();
  // false when the entry is not there.
  bool remove(std::string_view key, std::uint32_t recno);
  // Frees every node and leaves an empty root leaf.
  void clear();
  // Loads an empty tree from sorted input, bottom up with full pages.
  // Unique tags keep the first entry of each key.
  void build(SortedKeySource& source);
  // Frees every node and the two header pages.
  void destroy();

  // Reading. Each answers false when there is no such entry.
  bool first(Pos& pos);
  bool last(Pos& pos);
  bool next(Pos& pos);
  bool prev(Pos& pos);
  // First entry at or above (key, recno); key is padded with 0x00. When
  // pos comes in current (found in this tree, nothing changed since), its
  // leaf and the next are looked at before a search from the root.
  bool lowerBound(std::string_view key, std::uint32_t recno, Pos& pos);
  // The entry exactly, when present.
  bool find(std::string_view key, std::uint32_t recno, Pos& pos);
  std::uint64_t count();
  // Ascending position in 0..1 estimated from the path, and back.
  double fraction(Pos& pos);
  bool atFraction(double f, Pos& pos);

  // Visits every node below the root: (offset, node, depth). For checkers.
  void walk(const std::function<void(std::uint32_t, const IndexNode&, int)>& visit);
  // Every node read is checked (links inside the file, keys in order,
  // children and siblings that agree); this checks the root on open.
  void checkRoot();
  const CompactNode& node(std::uint32_t offset);
  // Bytes of decoded nodes kept now: at most twice the page file's cache
  // at the start of each call, plus what one call reads.
  std::size_t nodeBytes() const { return cachedBytes_; }

 private:
  struct Step {
    std::uint32_t offset;
    int index;
  };
  static constexpr int kMaxDepth = 32;

  void sync();
  // Deferred entries are applied at once beyond this many bytes of them:
  // an eighth of the index file, 4 to 32 MB. A run large beside the tree
  // puts several entries into each leaf it visits (a run of 100,000 appends
  // into a new tree goes into each leaf in one visit).
  std::size_t pendingLimit() const;
  // Applies the deferred entries; more: further ones follow in this batch
  // (the buffers are kept for them).
  void apply(bool more);
  // Bytes of decoded nodes kept: twice the page file's cache.
  std::size_t nodeLimit() const;
  // Past the limit, lets the least recently used nodes go, leaves before
  // interior nodes.
  void trimNodes();
  // A node to change, with a key object per entry.
  IndexNode editable(std::uint32_t offset) { return node(offset).expand(); }
  // One entry into (insert) or out of the leaf at the end of path, at its
  // index, edited in place in its page and its decoded node; separators
  // above follow a changed last entry unless the caller raises them itself
  // (raise false). false, nothing changed, when the whole node has to be
  // encoded (see indexnode::insertIntoLeaf) or the leaf would be left empty.
  bool editLeaf(const std::vector<Step>& path, const char* key, std::uint32_t recno, bool insert,
                bool raise = true);
  // Sets the separator at path[depth] to (key, recno), in place, and the
  // ones above while it is their node's last.
  void setSeparators(const std::vector<Step>& path, std::size_t depth, const char* key,
                     std::uint32_t recno);
  // Throws IndexFault naming the file when a decoded node cannot be sound.
  void checkNode(std::uint32_t offset, const CompactNode& n);
  bool linkOutside(std::uint32_t link, std::uint32_t self) const;
  // The node a sibling link leads to, checked to link back.
  const CompactNode& sibling(std::uint32_t from, std::uint32_t to, bool forward);
  // An entry deferred by insertLater: its key is keyLength bytes at
  // index * keyLength of the batch's keys; the first eight of them, as one
  // big-endian number, order most pairs without a look at the keys.
  struct Deferred {
    std::uint64_t prefix;
    std::uint32_t recno;
    std::uint32_t index;
  };
  // Inserts sorted entries from items[from] on into the leaf that takes
  // the first, as many as fit; answers where it stopped.
  std::size_t fillLeaf(const std::string& keys, const std::vector<Deferred>& items,
                       std::size_t from);
  std::string padded(std::string_view key, char pad);
  // Descends to the leaf that would hold (key, recno) (keyLength bytes),
  // filling path.
  void descend(const std::string& key, std::uint32_t recno, std::vector<Step>& path);
  void land(Pos& pos, std::uint32_t leaf, int index, std::string_view key, std::uint32_t recno);
  // cache: keep the decoded node (a bulk load writes nodes it does not
  // read again).
  void writeNode(std::uint32_t offset, const IndexNode& node, bool cache = true);
  // Puts an encoded node in its page and the decoded one in the cache.
  void storeNode(std::uint32_t offset, const std::uint8_t* bytes, const IndexNode& node,
                 bool cache = true);
  // The same with the decoded node given (none: the cache lets it go).
  void storePage(std::uint32_t offset, const std::uint8_t* bytes,
                 std::optional<CompactNode> decoded);
  void freeNode(std::uint32_t offset);
  void setRoot(std::uint32_t offset);
  std::uint32_t root();
  void fixUp(std::vector<Step>& path, std::size_t depth, IndexNode node);
  void splitNode(std::vector<Step>& path, std::size_t depth, IndexNode& node);
  // Puts (key, recno) at its index into the leaf at the end of path when an
  // edit in place cannot: the leaf is laid out whole from its decoded node,
  // or split in two when the entries no longer fit, without a key object
  // per entry.
  void insertWhole(std::vector<Step>& path, const char* key, std::uint32_t recno);
  // Where a node of count entries is cut in two: halves by count, the cut
  // moved until fits(cut) (entries before it on the left); the last node of
  // a level is cut as far right as possible instead. -1 when none fits.
  static long findCut(std::size_t count, bool rightmost, const std::function<bool(long)>& fits);
  // The node at path[depth] split into itself and the node at rightOffset,
  // with these separators: a new root above a split root, else both in the
  // parent.
  void linkHalves(std::vector<Step>& path, std::size_t depth, bool root, IndexNode::Entry left,
                  IndexNode::Entry right);
  void dropNode(std::vector<Step>& path, std::size_t depth, const IndexNode& node);
  void setSibling(std::uint32_t offset, bool leftSide, std::uint32_t value);
  bool settle(Pos& pos, std::uint32_t leaf, int index, bool forward);
  // The position was found in this tree and nothing has changed since.
  bool current(const Pos& pos) const;
  // Where lowerBound lands when the leaf of a current pos, or the one to
  // its right, holds the answer for sure; false when only a search can tell.
  bool nearLeaf(const char* key, std::uint32_t recno, const Pos& pos, std::uint32_t& leaf,
                int& index);
  // One step inside the leaf of a position still current; false when the
  // step leaves the leaf or the position has to be found again.
  bool stepInLeaf(Pos& pos, bool forward);
  void relocate(Pos& pos, bool& exact);
  std::uint32_t leftmostLeaf();
  std::uint32_t rightmostLeaf();

  IndexPageFile& file_;
  std::uint32_t headerOffset_;
  KeyKind kind_ = KeyKind::Character;
  IndexTagHeader header_;
  std::uint64_t headerGeneration_ = ~0ull;
  struct CachedNode {
    CompactNode node;
    std::uint32_t offset = IndexNode::kNone;  // kNone: a free slot
    std::uint64_t lastUse = 0;
  };
  const CompactNode& keep(std::uint32_t offset, CompactNode&& node);
  void release(CachedNode& c);
  void forget(std::uint32_t offset);
  void forgetAll();
  // Declared before the nodes, which give their buffers back to it.
  NodeBuffers buffers_;
  // Decoded nodes, let go only at the start of a call (trimNodes):
  // references stay good through it.
  PageSlots<CachedNode> nodes_;
  std::size_t cachedBytes_ = 0;
  std::uint64_t nodesGeneration_ = ~0ull;
  std::uint64_t tick_ = 0;
  std::uint64_t changes_ = 0;  // writes to this tree: positions move
  std::string pendingKeys_;
  std::vector<Deferred> pending_;
  // The path and padded key of a seek, kept to spare allocations.
  std::vector<Step> seekPath_;
  std::string soughtKey_;
  std::uint64_t pendingGeneration_ = 0;
  bool applying_ = false;
};

}  // namespace xb
