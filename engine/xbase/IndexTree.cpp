/*
 * Keeps a tree of fixed-length keys, each paired with a record number, in the pages of a file,
 * under a two-page header that names the root. An interior entry holds a child's offset and its
 * highest pair, and leaves are chained by sibling links. Pages are decoded into a node cache tied
 * to the file's generation; lookups and single changes begin with sync(), which drops stale nodes,
 * trims and applies queued insertions. A search descends from the root, or starts at the last
 * answer's leaf, and settle() turns it into a Pos. Changes edit the leaf's page in place or
 * rewrite, split or drop nodes up the saved path, and step changes_, which makes older positions
 * stale.
 */
#include "xbase/IndexTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "xbase/IndexFault.h"

namespace xb {

IndexTree::IndexTree(IndexPageFile& file, std::uint32_t headerOffset)
    : file_(file), headerOffset_(headerOffset) {}

void IndexTree::setKind(KeyKind kind) {
  // Marks the decoded nodes as stale, so that the next sync() drops what was decoded under the old
  // kind. Keys are filled and compared by kind, so the two must not meet.
  if (kind != kind_) nodesGeneration_ = ~0ull;
  kind_ = kind;
}

std::size_t IndexTree::pendingLimit() const {
  // An eighth of the file, held between 4 MiB and 32 MiB: a 10 MiB file gets 4 MiB, a 100 MiB file
  // 12.5 MiB, a 1 GiB file 32 MiB.
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(file_.size() / 8, 4u << 20, 32u << 20));
}

void IndexTree::sync() {
  // The order matters: stale nodes go first, so that neither the trimming nor the batch works on
  // them. References got from node() before a sync() may be gone after it.
  if (nodesGeneration_ != file_.generation()) {
    forgetAll();
    nodesGeneration_ = file_.generation();
  }
  if (cachedBytes_ > nodeLimit()) trimNodes();
  // apply() calls sync() itself; applying_ keeps that inner call from starting the batch again.
  if (!pending_.empty() && !applying_) applyPending();
}

std::size_t IndexTree::nodeLimit() const {
  // The decoded nodes may take twice the bytes that the page cache is allowed.
  return file_.cacheLimit() * IndexPageFile::kPageSize * 2;
}

// Puts a decoded node into the cache and keeps cachedBytes_ equal to the sum over the live nodes,
// so the old node's bytes leave before it is replaced and the new one's are counted before it is
// moved from. Callers hold references across calls that land here (descend() holds a parent while
// its child is decoded), so adding an entry must not move the others.
const CompactNode& IndexTree::keep(std::uint32_t offset, CompactNode&& n) {
  CachedNode* c = nodes_.find(offset);
  if (c)
    cachedBytes_ -= c->node.bytes();
  else
    c = &nodes_.add(offset);
  cachedBytes_ += n.bytes();
  c->node = std::move(n);
  c->lastUse = ++tick_;
  return c->node;
}

void IndexTree::release(CachedNode& c) {
  cachedBytes_ -= c.node.bytes();
  // The node's buffer stays for the next node decoded into the slot.
  nodes_.release(c);
}

void IndexTree::forget(std::uint32_t offset) {
  if (CachedNode* c = nodes_.find(offset)) release(*c);
}

void IndexTree::forgetAll() {
  nodes_.clear();
  cachedBytes_ = 0;
}

void IndexTree::trimNodes() {
  const std::size_t limit = nodeLimit();
  // Called between the leaves of a batch too: a sort of every live node
  // each time would make a long batch quadratic.
  if (cachedBytes_ <= limit) return;
  // One pass drops the oldest nodes down to three quarters of the limit, so
  // that it pays for many lookups. Leaves go first; interior nodes, few and
  // on every path, go only when leaves alone do not make the room (long
  // keys make many of them).
  struct Live {
    // The sort puts leaves before interior nodes and, within each group, the longest unused first;
    // the loop below releases from the front.
    bool interior;
    std::uint64_t lastUse;
    CachedNode* entry;
    bool operator<(const Live& o) const {
      return interior != o.interior ? !interior : lastUse < o.lastUse;
    }
  };
  std::vector<Live> live;
  // A slot that was let go stays in nodes_ with kNone as its offset and must not be released
  // twice.
  for (CachedNode& c : nodes_.all())
    if (c.offset != IndexNode::kNone) live.push_back({!c.node.leaf(), c.lastUse, &c});
  std::sort(live.begin(), live.end());
  // With a limit of 8 MiB, trimming starts above 8 MiB and stops at 6 MiB or just below it.
  const std::size_t target = limit / 4 * 3;
  for (const Live& l : live) {
    if (cachedBytes_ <= target) break;
    release(*l.entry);
  }
}

// Queues a pair without touching the tree; the next sync() or a full buffer applies it. There is
// no test for a unique tag here, and a pair already in the tree is found in fillLeaf().
void IndexTree::insertLater(std::string_view key, std::uint32_t recno) {
  // A dropped cache (a failed change) dropped the batch with it.
  if (pendingGeneration_ != file_.generation()) {
    pending_.clear();
    pendingKeys_.clear();
  }
  pendingGeneration_ = file_.generation();
  const std::size_t length = static_cast<std::size_t>(keyLength());
  const std::size_t at = pendingKeys_.size();
  // All keys lie end to end in one string, each cut or filled to the key length, so key i starts
  // at i * length and no entry needs a string of its own.
  pendingKeys_.append(key.substr(0, length));
  pendingKeys_.resize(at + length, indexkey::fillerFor(kind_));
  std::uint8_t head[8] = {};
  std::memcpy(head, pendingKeys_.data() + at, std::min<std::size_t>(length, 8));
  // The first eight bytes as a big-endian number sort as the bytes themselves do, so most
  // comparisons need one integer test. A two-byte key "AB" gives 0x4142000000000000; the zeros do
  // no harm, as the keys are all of one length.
  std::uint64_t prefix = 0;
  for (std::uint8_t b : head) prefix = prefix << 8 | b;
  pending_.push_back({prefix, recno, static_cast<std::uint32_t>(pending_.size())});
  file_.markChanged();
  if (pendingKeys_.size() + pending_.size() * sizeof(Deferred) >= pendingLimit()) apply(true);
}

void IndexTree::applyPending() {
  apply(false);
}

// Sorts the queued pairs and puts them into the tree leaf by leaf. The batch is swapped out first,
// so the members are already empty while the tree changes. With more set, the emptied buffers are
// handed back at the end.
void IndexTree::apply(bool more) {
  if (pending_.empty() || applying_) return;
  std::vector<Deferred> items;
  std::string keys;
  items.swap(pending_);
  keys.swap(pendingKeys_);
  applying_ = true;
  // When more follow, the buffers come back emptied for them: a long batch
  // fills them again and again instead of growing new ones each time.
  struct Done {
    IndexTree& tree;
    std::vector<Deferred>& items;
    std::string& keys;
    bool keep;
    // Runs on every way out, a thrown fault included: applying_ must not stay set, or no later
    // batch would be applied. Entries not yet placed at that point are not queued again.
    ~Done() {
      tree.applying_ = false;
      if (!keep) return;
      items.clear();
      keys.clear();
      tree.pending_.swap(items);
      tree.pendingKeys_.swap(keys);
    }
  } done{*this, items, keys, more};
  // Queued under another generation, the batch belongs to a state of the file that was dropped, so
  // it goes too.
  if (pendingGeneration_ != file_.generation()) return;
  sync();
  const std::size_t length = keys.size() / items.size();
  // The order must be the tree's own, key bytes and then record number, because fillLeaf() takes
  // neighbouring items to belong to the same leaf. Bytes past the eighth are compared only on
  // equal prefixes: for 20-byte keys, the last 12.
  std::sort(items.begin(), items.end(), [&](const Deferred& a, const Deferred& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (length > 8) {
      const int c = std::memcmp(keys.data() + a.index * length + 8,
                                keys.data() + b.index * length + 8, length - 8);
      if (c != 0) return c < 0;
    }
    return a.recno < b.recno;
  });
  for (std::size_t i = 0; i < items.size();) {
    // fillLeaf() gets past at least one item on each call, so the loop ends.
    i = fillLeaf(keys, items, i);
    // A long run touches thousands of leaves: the caches keep to their
    // limits between leaves (nothing refers into them there).
    trimNodes();
    file_.trim();
  }
}

// Places the run of sorted items, beginning at from, that belongs to one leaf, with a single
// descent for all of them. Returns the index of the first item not handled, for which the caller
// descends anew.
std::size_t IndexTree::fillLeaf(const std::string& keys, const std::vector<Deferred>& items,
                                std::size_t from) {
  const std::size_t length = keys.size() / items.size();
  auto keyOf = [&](std::size_t i) { return keys.data() + items[i].index * length; };
  std::vector<Step> path;
  descend(std::string(keyOf(from), length), items[from].recno, path);
  // Entries up to the separator above the leaf belong to it; past the last
  // separator of every level, everything does.
  std::string limit;
  std::uint32_t limitRecno = 0;
  // Climbs from the leaf's parent to the first level where the path does not take the last entry;
  // the separator there bounds the leaf. With index 4 of 5 in the parent and 2 of 5 in the root,
  // the bound is the root's entry 2.
  for (std::size_t d = path.size() - 1; d-- > 0;) {
    const CompactNode& up = node(path[d].offset);
    const int at = path[d].index;
    if (at + 1 < up.size()) {
      limit = up.key(at);
      limitRecno = up.recno(at);
      break;
    }
  }
  auto beyond = [&](const char* key, std::uint32_t recno) {
    // An empty limit means that the path ran along the right edge of the tree, where nothing
    // bounds the leaf from above.
    if (limit.empty()) return false;
    const int c = CompactNode::compareKeys(limit.data(), key, static_cast<int>(length));
    return c < 0 || (c == 0 && limitRecno < recno);
  };
  // Each entry goes into the page in place while it fits; the first that
  // does not (or widens the entries) ends the run, and goes in through the
  // whole node (a split) when it is the run's first. A new last entry is
  // raised into the separators above once, at the run's end.
  const std::uint32_t offset = path.back().offset;
  bool newLast = false;
  std::size_t i = from;
  for (; i < items.size(); ++i) {
    const char* key = keyOf(i);
    const std::uint32_t recno = items[i].recno;
    // The first item is not tested, as the descent chose this leaf for it. Without the test, later
    // items would land left of where a search looks for them.
    if (i > from && beyond(key, recno)) break;
    const CompactNode& leaf = node(offset);
    const int at = leaf.lowerBound(key, recno);
    // The very pair is in the leaf already, from the tree or from earlier in the batch. The same
    // key under another record number is a different entry.
    if (at < leaf.size() && leaf.compare(at, key, recno) == 0) continue;
    path.back().index = at;
    const bool last = at == leaf.size();
    if (editLeaf(path, key, recno, true, false)) {
      newLast = newLast || last;
      continue;
    }
    // Ending the run here, rather than splitting at once, lets the separators be raised first:
    // insertWhole() works on the parents through path and needs them up to date.
    if (i > from) break;
    insertWhole(path, key, recno);
    return i + 1;
  }
  if (newLast && path.size() > 1) {
    // The last of the leaf is read again, since several items may have been appended since the
    // descent.
    const CompactNode& leaf = node(offset);
    setSeparators(path, path.size() - 2, leaf.keyData(leaf.size() - 1),
                  leaf.recno(leaf.size() - 1));
  }
  return i;
}

// Tries to add or remove one entry directly in the leaf's page, then makes the same edit in the
// decoded node, which saves decoding the page again. On false neither the tree nor its counters
// have moved, and the caller goes through the whole node instead. raise is off during a batch,
// which raises the last entry once per run.
bool IndexTree::editLeaf(const std::vector<Step>& path, const char* key, std::uint32_t recno,
                         bool insert, bool raise) {
  const std::uint32_t offset = path.back().offset;
  const int index = path.back().index;
  if (nodesGeneration_ != file_.generation()) return false;
  const CompactNode& leaf = node(offset);
  const int count = leaf.size();
  // Taking out the only entry would leave an empty leaf; fixUp() handles that by dropping the
  // node, or by keeping it when it is the root.
  if (!insert && count == 1) return false;
  const NodeFormat f = format();
  const char* prev = index > 0 ? leaf.keyData(index - 1) : nullptr;
  std::uint8_t* page = file_.writablePage(offset);
  const bool done =
      insert ? indexnode::insertIntoLeaf(page, f, index, key, recno, prev,
                                         index < count ? leaf.keyData(index) : nullptr,
                                         std::max(leaf.maxRecno(), recno), leaf.freeSpaceTrue())
             : indexnode::removeFromLeaf(page, f, index, prev,
                                         index + 1 < count ? leaf.keyData(index + 1) : nullptr,
                                         leaf.maxRecno(index), leaf.freeSpaceTrue());
  if (!done) return false;
  // The entry exists because node() above looked it up or decoded it.
  CachedNode& cached = *nodes_.find(offset);
  // The node's size changes with the edit, so its bytes are taken out of the total before and
  // counted again after.
  cachedBytes_ -= cached.node.bytes();
  if (insert)
    cached.node.insertAt(index, key, recno);
  else
    cached.node.eraseAt(index);
  cachedBytes_ += cached.node.bytes();
  ++changes_;
  // A new last entry is the leaf's separator above.
  const int last = cached.node.size() - 1;
  // After an insertion, index == last means that the new entry is the last. After a removal, index
  // is past last when the last one went: with 5 entries and index 4, last is now 3. Removing index
  // 3 passes the test too, but the separator is still right and setSeparators() returns at its
  // first comparison.
  if (raise && path.size() > 1 && index >= last)
    setSeparators(path, path.size() - 2, cached.node.keyData(last), cached.node.recno(last));
  return true;
}

// Overwrites the separator at path[depth] and goes on upwards while the changed entry is the last
// of its node, since only the last entry of a node is repeated in the level above. Entries are
// replaced where they stand, so no node gains one or splits here.
void IndexTree::setSeparators(const std::vector<Step>& path, std::size_t depth, const char* key,
                              std::uint32_t recno) {
  const NodeFormat f = format();
  for (std::size_t d = depth;; --d) {
    const std::uint32_t offset = path[d].offset;
    const int index = path[d].index;
    // Called for its effect: it makes sure that the node is decoded, so the find() on the next
    // line has a result.
    node(offset);
    CompactNode& n = nodes_.find(offset)->node;
    if (n.compare(index, key, recno) == 0) return;
    indexnode::putSeparator(file_.writablePage(offset), f, index, key, recno);
    n.setSeparator(index, key, recno);
    ++changes_;
    // The test for level 0 also keeps the unsigned d from wrapping round.
    if (d == 0 || index + 1 != n.size()) return;
  }
}

// Decodes the tag header once per generation. Its two pages are fetched one at a time, so they are
// copied into one buffer for decode().
const IndexTagHeader& IndexTree::header() {
  if (headerGeneration_ != file_.generation()) {
    std::uint8_t bytes[IndexTagHeader::kSize];
    std::memcpy(bytes, file_.page(headerOffset_), IndexPageFile::kPageSize);
    std::memcpy(bytes + IndexPageFile::kPageSize,
                file_.page(headerOffset_ + IndexPageFile::kPageSize), IndexPageFile::kPageSize);
    header_ = IndexTagHeader::decode(bytes, file_.path());
    headerGeneration_ = file_.generation();
  }
  return header_;
}

void IndexTree::writeHeader(const IndexTagHeader& h) {
  std::uint8_t bytes[IndexTagHeader::kSize];
  // encode() works on top of the first page's present content.
  std::memcpy(bytes, file_.page(headerOffset_), IndexPageFile::kPageSize);
  h.encode(bytes);
  std::uint8_t* first = file_.writablePage(headerOffset_);
  // Bytes 4-11 stay: at offset 0 they are the file's free list and counter.
  std::memcpy(first, bytes, 4);
  std::memcpy(first + 12, bytes + 12, IndexPageFile::kPageSize - 12);
  std::memcpy(file_.writablePage(headerOffset_ + IndexPageFile::kPageSize),
              bytes + IndexPageFile::kPageSize, IndexPageFile::kPageSize);
  ++changes_;
  // The decoded copy follows the pages at once, and its generation is read after the writes, so
  // the next header() does not decode again.
  header_ = h;
  headerGeneration_ = file_.generation();
}

// The header is written before there is a root because setRoot() starts from the decoded header
// and needs a valid one. A default IndexNode is an empty root leaf, the same that clear() leaves
// behind.
void IndexTree::initialize(const IndexTagHeader& h) {
  IndexTagHeader copy = h;
  copy.root = IndexNode::kNone;
  writeHeader(copy);
  const std::uint32_t rootPage = file_.allocate();
  writeNode(rootPage, IndexNode{});
  setRoot(rootPage);
}

std::uint32_t IndexTree::root() {
  return header().root;
}

void IndexTree::setRoot(std::uint32_t offset) {
  IndexTagHeader h = header();
  h.root = offset;
  // Whether the decoded nodes were current has to be known before the page is written, as the
  // generation is taken over anew below. Current nodes are carried along; stale ones must be
  // dropped, or they would pass for current.
  const bool nodesOk = nodesGeneration_ == file_.generation();
  std::uint8_t* first = file_.writablePage(headerOffset_);
  // Only the root pointer is written, low byte first: offset 0x00012400 becomes 00 24 01 00.
  for (int i = 0; i < 4; ++i) first[i] = static_cast<std::uint8_t>(offset >> (8 * i));
  ++changes_;
  header_ = h;
  headerGeneration_ = file_.generation();
  if (!nodesOk) forgetAll();
  nodesGeneration_ = file_.generation();
}

// Returns the decoded node at offset, from the cache or by reading and checking its page. The
// reference lasts until the node is replaced, released or trimmed, so callers copy what they need
// before they store pages.
const CompactNode& IndexTree::node(std::uint32_t offset) {
  if (CachedNode* c = nodes_.find(offset)) {
    c->lastUse = ++tick_;
    return c->node;
  }
  if (offset == headerOffset_ || offset == headerOffset_ + IndexPageFile::kPageSize)
    throwDamage(file_.path(), "node pointer at a tag header");
  // A miss decodes into the buffer of the slot it takes, when one was let go.
  CompactNode spare;
  if (CachedNode* c = nodes_.spare()) spare = std::move(c->node);
  CompactNode n = CompactNode::decode(file_.pageToDecode(offset), format(), file_.path(),
                                      std::move(spare), &buffers_);
  // The check comes before keep(), so a damaged page raises its fault on each read and does not
  // enter the cache.
  checkNode(offset, n);
  return keep(offset, std::move(n));
}

// True when a link cannot name another node: it points at the node itself, between page starts or
// past the end. The sum is made in 64 bits, as a link near the top of the 32-bit range would wrap
// to a small number and pass.
bool IndexTree::linkOutside(std::uint32_t link, std::uint32_t self) const {
  return link == self || link % IndexPageFile::kPageSize != 0 ||
         std::uint64_t(link) + IndexPageFile::kPageSize > file_.size();
}

void IndexTree::checkNode(std::uint32_t offset, const CompactNode& n) {
  // Every node read is checked: the text is made only for a fault.
  auto where = [offset] { return " (node at " + std::to_string(offset) + ")"; };
  for (std::uint32_t link : {n.left, n.right})
    if (link != IndexNode::kNone && linkOutside(link, offset))
      throwDamage(file_.path(), "sibling link outside the file" + where());
  if (n.root() && (n.left != IndexNode::kNone || n.right != IndexNode::kNone))
    throwDamage(file_.path(), "a root node with siblings" + where());
  for (int i = 0; i < n.size(); ++i) {
    if (!n.leaf() && linkOutside(n.child(i), offset))
      throwDamage(file_.path(), "child pointer outside the file" + where());
    // Pairs must rise strictly. Record 5 then record 6 under the same key is in order; the same
    // key and record twice is damage.
    if (i > 0 && n.compare(i - 1, n.keyData(i), n.recno(i)) >= 0)
      throwDamage(file_.path(), "keys out of order" + where());
  }
}

void IndexTree::checkRoot() {
  sync();
  const std::uint32_t r = root();
  // A root has no parent to be compared with, so kNone stands in for the node's own offset.
  if (r == IndexNode::kNone || linkOutside(r, IndexNode::kNone))
    throwDamage(file_.path(), "root pointer outside the file");
  const CompactNode& n = node(r);
  if (!n.root()) throwDamage(file_.path(), "the root node is not marked as a root");
  // An empty root leaf is a valid empty tree; an interior node without children leads nowhere.
  if (!n.leaf() && n.empty()) throwDamage(file_.path(), "empty interior node");
}

// Steps from one node to its neighbour and demands that the neighbour's link back names the node
// it came from. A half-updated or crossed chain is thus noticed at the step, not after entries
// were skipped.
const CompactNode& IndexTree::sibling(std::uint32_t from, std::uint32_t to, bool forward) {
  const CompactNode& n = node(to);
  if ((forward ? n.left : n.right) != from)
    throwDamage(file_.path(), "sibling links disagree (nodes at " + std::to_string(from) + " and " +
                                  std::to_string(to) + ")");
  return n;
}

void IndexTree::writeNode(std::uint32_t offset, const IndexNode& n, bool cache) {
  std::uint8_t bytes[IndexPageFile::kPageSize];
  // The page is built in a local buffer first, so an overflow is reported before the file's page
  // is touched.
  if (!indexnode::encode(n, format(), bytes)) throw IndexFault(e4info, "Index node overflow");
  storeNode(offset, bytes, n, cache);
}

void IndexTree::storeNode(std::uint32_t offset, const std::uint8_t* bytes, const IndexNode& n,
                          bool cache) {
  std::optional<CompactNode> decoded;
  if (cache) decoded = CompactNode::from(n, format().keyLength, &buffers_);
  storePage(offset, bytes, std::move(decoded));
}

// Replaces a page and its decoded node together. Without a decoded node the cached one is
// forgotten, because it would no longer match the page.
void IndexTree::storePage(std::uint32_t offset, const std::uint8_t* bytes,
                          std::optional<CompactNode> decoded) {
  const bool nodesOk = nodesGeneration_ == file_.generation();
  const bool headerOk = headerGeneration_ == file_.generation();
  std::memcpy(file_.writablePage(offset), bytes, IndexPageFile::kPageSize);
  ++changes_;
  // Old nodes must go before the new one is kept, since the next lines declare the whole cache
  // current.
  if (!nodesOk) forgetAll();
  if (decoded)
    keep(offset, std::move(*decoded));
  else
    forget(offset);
  nodesGeneration_ = file_.generation();
  if (headerOk) headerGeneration_ = file_.generation();
}

// Gives the page back and forgets its decoded node: the page may be allocated again with other
// content, and a cached node would hide that.
void IndexTree::freeNode(std::uint32_t offset) {
  const bool nodesOk = nodesGeneration_ == file_.generation();
  const bool headerOk = headerGeneration_ == file_.generation();
  file_.free(offset);
  ++changes_;
  if (!nodesOk) forgetAll();
  forget(offset);
  nodesGeneration_ = file_.generation();
  if (headerOk) headerGeneration_ = file_.generation();
}

// Brings a key to exactly the key length: at length 5, "ABCDEFG" becomes "ABCDE", and "AB" with a
// blank as pad becomes "AB" and three blanks.
std::string IndexTree::padded(std::string_view key, char pad) {
  std::string k(key.substr(0, static_cast<std::size_t>(keyLength())));
  k.resize(static_cast<std::size_t>(keyLength()), pad);
  return k;
}

// Goes from the root to the leaf where the pair is or would be, and records offset and entry index
// at each level for the changes that climb back up. At the leaf, index is the first entry not
// below the pair and may equal the node's size. Links are checked on the way.
void IndexTree::descend(const std::string& key, std::uint32_t recno, std::vector<Step>& path) {
  path.clear();
  std::uint32_t offset = root();
  // Each node is looked up once: the child checked below is the next
  // level's node.
  const CompactNode* n = &node(offset);
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) throwDamage(file_.path(), "tree deeper than any real tree (a cycle)");
    if (depth > 0 && n->root()) throwDamage(file_.path(), "a child points back at a root");
    int index = n->lowerBound(key.data(), recno);
    if (n->leaf()) {
      path.push_back({offset, index});
      return;
    }
    if (n->empty()) throwDamage(file_.path(), "empty interior node");
    // A pair above every separator belongs in the last child, whose separator is raised if the
    // pair is then inserted.
    if (index == n->size()) --index;
    path.push_back({offset, index});
    offset = n->child(index);
    // The child's keys lie between the separators around it.
    const CompactNode& child = node(offset);
    // The child's last pair may not exceed its own separator, and its first must lie above the
    // separator before it. Otherwise a search could miss entries that a walk along the leaves
    // would show.
    if (!child.empty() &&
        (child.compare(child.size() - 1, n->keyData(index), n->recno(index)) > 0 ||
         (index > 0 && child.compare(0, n->keyData(index - 1), n->recno(index - 1)) <= 0)))
      throwDamage(file_.path(),
                  "keys of node " + std::to_string(offset) + " outside its separators");
    n = &child;
  }
}

// False means that a unique tag already holds the key, under whichever record. True covers both a
// new entry and a pair that was there before in a tag that is not unique.
bool IndexTree::insert(std::string_view key, std::uint32_t recno) {
  sync();
  const std::string k = padded(key, indexkey::fillerFor(kind_));
  if (header().unique()) {
    Pos pos;
    // Searching with record 0 finds the first entry of the key, whatever its record number.
    if (lowerBound(k, 0, pos) && pos.key == k) return false;
  }
  std::vector<Step> path;
  descend(k, recno, path);
  const int index = path.back().index;
  const CompactNode& cached = node(path.back().offset);
  if (index < cached.size() && cached.compare(index, k.data(), recno) == 0) return true;
  if (!editLeaf(path, k.data(), recno, true)) insertWhole(path, k.data(), recno);
  return true;
}

// Returns false and changes nothing when the exact pair is not there.
bool IndexTree::remove(std::string_view key, std::uint32_t recno) {
  sync();
  const std::string k = padded(key, indexkey::fillerFor(kind_));
  std::vector<Step> path;
  descend(k, recno, path);
  const int index = path.back().index;
  const CompactNode& cached = node(path.back().offset);
  if (index >= cached.size() || cached.compare(index, k.data(), recno) != 0) return false;
  if (!editLeaf(path, k.data(), recno, false)) {
    // expand() makes a copy to edit; the cached node itself is replaced or forgotten when fixUp()
    // stores the result.
    IndexNode leaf = cached.expand();
    leaf.entries.erase(leaf.entries.begin() + index);
    fixUp(path, path.size() - 1, std::move(leaf));
  }
  // A root with one child hands the root over to it.
  for (;;) {
    const std::uint32_t r = root();
    const CompactNode& rn = node(r);
    if (rn.leaf() || rn.size() != 1) break;
    const std::uint32_t child = rn.child(0);
    IndexNode c = editable(child);
    c.attr |= IndexNode::kRoot;
    writeNode(child, c);
    setRoot(child);
    freeNode(r);
  }
  return true;
}

// Stores a changed node and carries the consequences upwards. An empty node is dropped unless it
// is the root, one too big for its page is split, and otherwise the parent's separator is
// corrected if the highest pair changed, which makes the parent the next changed node.
void IndexTree::fixUp(std::vector<Step>& path, std::size_t depth, IndexNode n) {
  const std::uint32_t offset = path[depth].offset;
  if (n.entries.empty() && !n.root()) {
    dropNode(path, depth, n);
    return;
  }
  std::uint8_t bytes[IndexPageFile::kPageSize];
  if (!indexnode::encode(n, format(), bytes)) {
    splitNode(path, depth, n);
    return;
  }
  // Nothing is left to correct above: this is the top of the path, or a root that has just become
  // empty.
  if (depth == 0 || n.entries.empty()) {
    storeNode(offset, bytes, n);
    return;
  }
  const IndexNode::Entry high = n.entries.back();
  storeNode(offset, bytes, n);
  IndexNode parent = editable(path[depth - 1].offset);
  auto& sep = parent.entries[static_cast<std::size_t>(path[depth - 1].index)];
  // The parent already names the same highest pair, so the levels above need no change.
  if (sep.key == high.key && sep.recno == high.recno) return;
  sep.key = high.key;
  sep.recno = high.recno;
  fixUp(path, depth - 1, std::move(parent));
}

// Looks for a cut that leaves at least one entry on each side, where entries before the cut go
// left and the rest right. With 9 entries it tries 4, 5, 3, 6 and outwards; for the last node of a
// level 8, 7, 6 and down. Returns -1 when no cut fits.
long IndexTree::findCut(std::size_t count, bool rightmost, const std::function<bool(long)>& fits) {
  // The last node of a level is cut as far right as possible: keys that
  // grow with each new record then leave full nodes behind.
  const long start = rightmost ? static_cast<long>(count) - 1 : static_cast<long>(count / 2);
  for (std::size_t step = 0; step < 2 * count; ++step) {
    for (int sign : {1, -1}) {
      const long cut =
          rightmost ? start - static_cast<long>(step) : start + sign * static_cast<long>(step);
      if (cut < 1 || cut >= static_cast<long>(count)) continue;
      // Stops at once on success: the callers' fits functions leave their halves behind, and these
      // must be the ones of the cut returned.
      if (fits(cut)) return cut;
    }
  }
  return -1;
}

// Splits a node too big for its page. The left half keeps the old offset, so the left neighbour's
// link stays right and only the right neighbour must be told of the new page.
void IndexTree::splitNode(std::vector<Step>& path, std::size_t depth, IndexNode& n) {
  const std::uint32_t offset = path[depth].offset;
  const NodeFormat f = format();
  IndexNode left, right;
  // Neither half is a root, even when the split node was: linkHalves() then puts a new root above
  // them.
  left.attr = right.attr = static_cast<std::uint16_t>(n.attr & ~IndexNode::kRoot);
  std::uint8_t scratch[IndexPageFile::kPageSize];
  const long cut = findCut(n.entries.size(), n.right == IndexNode::kNone, [&](long at) {
    left.entries.assign(n.entries.begin(), n.entries.begin() + at);
    right.entries.assign(n.entries.begin() + at, n.entries.end());
    return indexnode::encode(left, f, scratch) && indexnode::encode(right, f, scratch);
  });
  if (cut < 0) throw IndexFault(e4info, "Index node cannot be split");
  const std::uint32_t rightOffset = file_.allocate();
  left.left = n.left;
  left.right = rightOffset;
  right.left = offset;
  right.right = n.right;
  if (n.right != IndexNode::kNone) setSibling(n.right, true, rightOffset);
  writeNode(offset, left);
  writeNode(rightOffset, right);
  const auto separator = [](const IndexNode& half, std::uint32_t child) {
    return IndexNode::Entry{half.entries.back().key, half.entries.back().recno, child};
  };
  linkHalves(path, depth, n.root(), separator(left, offset), separator(right, rightOffset));
}

// Makes both halves known above. The entry for the split node becomes the left half's and the
// right half's goes in behind it: a node at index 3 leaves its halves at 3 and 4. The parent goes
// through fixUp() and may split in turn, up to the root.
void IndexTree::linkHalves(std::vector<Step>& path, std::size_t depth, bool root,
                           IndexNode::Entry left, IndexNode::Entry right) {
  if (root) {
    IndexNode top;
    top.attr = IndexNode::kRoot;
    top.entries = {std::move(left), std::move(right)};
    const std::uint32_t topOffset = file_.allocate();
    writeNode(topOffset, top);
    setRoot(topOffset);
    return;
  }
  IndexNode parent = editable(path[depth - 1].offset);
  const auto at = static_cast<std::size_t>(path[depth - 1].index);
  parent.entries[at] = std::move(left);
  parent.entries.insert(parent.entries.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                        std::move(right));
  fixUp(path, depth - 1, std::move(parent));
}

// Inserts a pair by encoding the whole leaf afresh, for when editLeaf() could not place it. A
// fresh encoding may still fit the page; if not, the leaf is split. Works on key pointers instead
// of an IndexNode, so the keys are not copied one by one.
void IndexTree::insertWhole(std::vector<Step>& path, const char* key, std::uint32_t recno) {
  const std::size_t depth = path.size() - 1;
  const std::uint32_t offset = path[depth].offset;
  const int index = path[depth].index;
  const NodeFormat f = format();
  const auto length = static_cast<std::size_t>(f.keyLength);
  const CompactNode& leaf = node(offset);
  // Copied now, because storing the page below replaces the decoded node that leaf refers to.
  const std::uint16_t attr = leaf.attr;
  const std::uint32_t leftLink = leaf.left;
  const std::uint32_t rightLink = leaf.right;
  const int count = leaf.size() + 1;
  // The entries with the new one side by side, their keys copied out of
  // the decoded node, which the pages stored below replace.
  std::string held(leaf.keyData(0), static_cast<std::size_t>(leaf.size()) * length);
  std::vector<const char*> keys(static_cast<std::size_t>(count));
  std::vector<std::uint32_t> recnos(static_cast<std::size_t>(count));
  // i counts the entries to be written and from those of the old leaf, which falls one behind
  // after the new pair. With index 2 in a leaf of 4, entries 0 and 1 are old 0 and 1, 2 is new, 3
  // and 4 are old 2 and 3.
  for (int i = 0, from = 0; i < count; ++i) {
    const bool added = i == index;
    keys[static_cast<std::size_t>(i)] =
        added ? key : held.data() + static_cast<std::size_t>(from) * length;
    recnos[static_cast<std::size_t>(i)] = added ? recno : leaf.recno(from);
    if (!added) ++from;
  }
  auto decoded = [&](const std::uint8_t* page) {
    return CompactNode::decode(page, f, file_.path());
  };
  std::uint8_t page[IndexPageFile::kPageSize];
  if (indexnode::encodeLeaf(page, f, attr, leftLink, rightLink, keys.data(), recnos.data(),
                            count)) {
    storePage(offset, page, decoded(page));
    // A new last pair is the leaf's new separator; anywhere else the levels above stay as they
    // are.
    if (depth > 0 && index == count - 1) setSeparators(path, depth - 1, key, recno);
    return;
  }
  // A split: the links are known before the cut, so the pages of the cut
  // that fits are the ones stored.
  const auto halfAttr = static_cast<std::uint16_t>(attr & ~IndexNode::kRoot);
  // The page is allocated before the cut is sought because the left half's page holds its offset
  // as right link.
  const std::uint32_t rightOffset = file_.allocate();
  std::uint8_t rightPage[IndexPageFile::kPageSize];
  const long cut =
      findCut(static_cast<std::size_t>(count), rightLink == IndexNode::kNone, [&](long at) {
        const int n = static_cast<int>(at);
        return indexnode::encodeLeaf(page, f, halfAttr, leftLink, rightOffset, keys.data(),
                                     recnos.data(), n) &&
               indexnode::encodeLeaf(rightPage, f, halfAttr, offset, rightLink, keys.data() + n,
                                     recnos.data() + n, count - n);
      });
  if (cut < 0) throw IndexFault(e4info, "Index node cannot be split");
  if (rightLink != IndexNode::kNone) setSibling(rightLink, true, rightOffset);
  storePage(offset, page, decoded(page));
  storePage(rightOffset, rightPage, decoded(rightPage));
  const auto separator = [&](long at, std::uint32_t child) {
    const auto i = static_cast<std::size_t>(at);
    return IndexNode::Entry{std::string(keys[i], length), recnos[i], child};
  };
  // A half's separator is its last entry: with 9 entries cut at 8, entry 7 for the left half and
  // entry 8 for the right.
  linkHalves(path, depth, (attr & IndexNode::kRoot) != 0, separator(cut - 1, offset),
             separator(count - 1, rightOffset));
}

// Removes an empty node: its neighbours are linked to each other, its page is freed and its entry
// leaves the parent. Not for a root, which has no parent entry; fixUp() sees to that.
void IndexTree::dropNode(std::vector<Step>& path, std::size_t depth, const IndexNode& n) {
  const std::uint32_t offset = path[depth].offset;
  if (n.left != IndexNode::kNone) setSibling(n.left, false, n.right);
  if (n.right != IndexNode::kNone) setSibling(n.right, true, n.left);
  freeNode(offset);
  IndexNode parent = editable(path[depth - 1].offset);
  parent.entries.erase(parent.entries.begin() + path[depth - 1].index);
  // The root has lost its last child and becomes an empty leaf, since an interior node without
  // entries counts as damage. Any other emptied parent is dropped in turn by fixUp().
  if (parent.entries.empty() && parent.root()) {
    parent.attr = IndexNode::kRoot | IndexNode::kLeaf;
    parent.left = parent.right = IndexNode::kNone;
    writeNode(path[depth - 1].offset, parent);
    return;
  }
  fixUp(path, depth - 1, std::move(parent));
}

void IndexTree::setSibling(std::uint32_t offset, bool leftSide, std::uint32_t value) {
  // The link alone changes, in the page and in its decoded node (read and
  // checked first, as any node is).
  node(offset);
  indexnode::putSibling(file_.writablePage(offset), leftSide, value);
  CompactNode& n = nodes_.find(offset)->node;
  (leftSide ? n.left : n.right) = value;
  ++changes_;
}

// Visits every node once, parents before children. A visitor gets a copy, but it must not free or
// relink nodes, as the children's offsets are read from that copy after the visit.
void IndexTree::walk(const std::function<void(std::uint32_t, const IndexNode&, int)>& visit) {
  sync();
  std::unordered_set<std::uint32_t> seen;
  std::vector<std::pair<std::uint32_t, int>> stack{{root(), 0}};
  while (!stack.empty()) {
    auto [offset, depth] = stack.back();
    stack.pop_back();
    // A damaged link could lead round for ever or show a subtree twice, so each offset may come up
    // once.
    if (depth > kMaxDepth || !seen.insert(offset).second)
      throwDamage(file_.path(), "a node is reached twice (a cycle)");
    const IndexNode n = editable(offset);
    visit(offset, n, depth);
    if (n.leaf()) continue;
    // Pushed in reverse, so that the stack gives the children back in key order.
    for (auto it = n.entries.rbegin(); it != n.entries.rend(); ++it)
      stack.emplace_back(it->child, depth + 1);
  }
}

void IndexTree::clear() {
  // Queued insertions go into the tree now and are removed with the rest; left in the queue they
  // would turn up in the emptied tree.
  sync();
  std::vector<std::uint32_t> pages;
  // The offsets are collected first and freed after, because the walk still needs the pages.
  walk([&](std::uint32_t offset, const IndexNode&, int) { pages.push_back(offset); });
  const std::uint32_t r = root();
  for (std::uint32_t p : pages)
    if (p != r) freeNode(p);
  // The root keeps its page, so the header need not change.
  writeNode(r, IndexNode{});
}

void IndexTree::destroy() {
  clear();
  // clear() has left the root page alone, so this page and the two of the header are all that
  // remain to be freed.
  freeNode(root());
  file_.free(headerOffset_);
  file_.free(headerOffset_ + IndexPageFile::kPageSize);
  // The decoded header describes pages that are now free, so it must not be taken for current.
  headerGeneration_ = ~0ull;
}

namespace {

// One level of a bottom-up load: the node being filled and the last full
// node, kept back until the offset of its right sibling is known.
struct LoadLevel {
  IndexNode open;
  IndexNode pending;
  std::uint32_t pendingOffset = IndexNode::kNone;
  // Counts the nodes closed on this level; zero means that its entries have all fitted into the
  // open one.
  int written = 0;
};

}  // namespace

// Replaces the tree's content with the pairs of source, filling each level from left to right. The
// pairs must come in ascending order, as nothing here sorts or compares them. Nodes are written
// once, when their right neighbour gets its offset, and are not put into the cache.
void IndexTree::build(SortedKeySource& source) {
  clear();
  const NodeFormat f = format();
  const bool unique = header().unique();
  std::vector<LoadLevel> levels(1);
  indexnode::LeafSizer sizer(f);

  // Ends the open node of level l: it gets a page, the pending node of the
  // level is written with its right link, and its separator goes up.
  std::function<void(std::size_t)> close = [&](std::size_t l) {
    LoadLevel& lv = levels[l];
    const std::uint32_t offset = file_.allocate();
    lv.open.attr = l == 0 ? IndexNode::kLeaf : 0;
    lv.open.left = lv.pendingOffset;
    if (lv.pendingOffset != IndexNode::kNone) {
      lv.pending.right = offset;
      writeNode(lv.pendingOffset, lv.pending, false);
    }
    // The separator is copied out before the open node is moved away.
    IndexNode::Entry up{lv.open.entries.back().key, lv.open.entries.back().recno, offset};
    lv.pending = std::move(lv.open);
    lv.pendingOffset = offset;
    lv.open = IndexNode{};
    ++lv.written;
    if (levels.size() == l + 1) levels.emplace_back();
    LoadLevel& above = levels[l + 1];
    // A full node above is closed only when another entry is due, so it does not end up with an
    // empty open node behind it.
    if (static_cast<int>(above.open.entries.size()) >= f.interiorCapacity()) close(l + 1);
    // Looked up again instead of using above: close(l + 1) may have added a level, and the growing
    // vector then moves its elements.
    levels[l + 1].open.entries.push_back(std::move(up));
  };

  std::string key, last;
  std::uint32_t recno = 0;
  bool any = false;
  while (source.next(key, recno)) {
    key = padded(key, f.filler);
    // Equal keys come one after another, so comparing with the last one kept is enough. A unique
    // tag keeps the first of them.
    if (unique && any && key == last) continue;
    if (!sizer.fits(key, recno)) {
      close(0);
      sizer.reset();
      // Built nodes are not read again: keep no pages of them beyond the
      // cache's limit (nor decoded nodes at all).
      file_.trim();
    }
    sizer.add(key, recno);
    levels[0].open.entries.push_back(IndexNode::Entry{key, recno, IndexNode::kNone});
    last = key;
    any = true;
  }
  if (!any) return;  // clear() left an empty root leaf

  const std::uint32_t oldRoot = root();
  for (std::size_t l = 0;; ++l) {
    LoadLevel& lv = levels[l];
    // The top is the level that closed no node and has none above it; its open node becomes the
    // root.
    const bool top = lv.written == 0 && levels.size() == l + 1;
    if (top) {
      lv.open.attr = static_cast<std::uint16_t>(IndexNode::kRoot | (l == 0 ? IndexNode::kLeaf : 0));
      lv.open.left = lv.open.right = IndexNode::kNone;
      if (l == 0) {
        // Everything fitted into one leaf, which goes into the old root's page, so the header
        // stays.
        writeNode(oldRoot, lv.open);
        return;
      }
      const std::uint32_t offset = file_.allocate();
      writeNode(offset, lv.open);
      // The header points at the new root before the page of the old one is freed.
      setRoot(offset);
      freeNode(oldRoot);
      return;
    }
    if (!lv.open.entries.empty()) close(l);
    lv.pending.right = IndexNode::kNone;
    writeNode(lv.pendingOffset, lv.pending, false);
  }
}

std::uint32_t IndexTree::leftmostLeaf() {
  std::uint32_t offset = root();
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) throwDamage(file_.path(), "tree deeper than any real tree (a cycle)");
    const CompactNode& n = node(offset);
    if (n.leaf()) return offset;
    if (n.empty()) throwDamage(file_.path(), "empty interior node");
    offset = n.child(0);
  }
}

std::uint32_t IndexTree::rightmostLeaf() {
  std::uint32_t offset = root();
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) throwDamage(file_.path(), "tree deeper than any real tree (a cycle)");
    const CompactNode& n = node(offset);
    if (n.leaf()) return offset;
    if (n.empty()) throwDamage(file_.path(), "empty interior node");
    offset = n.child(n.size() - 1);
  }
}

// Turns a leaf and an index, which may lie outside the leaf, into a position on a real entry by
// moving along the siblings and over empty leaves. At the end of the chain it returns false and
// sets only pos.leaf to kNone; key and recno keep their old values.
bool IndexTree::settle(Pos& pos, std::uint32_t leaf, int index, bool forward) {
  // A chain cannot hold more leaves than the file has pages, so more steps than that prove a
  // cycle.
  const std::uint64_t limit = file_.size() / IndexPageFile::kPageSize + 1;
  std::uint32_t from = IndexNode::kNone;
  for (std::uint64_t steps = 0; leaf != IndexNode::kNone; ++steps) {
    if (steps > limit) throwDamage(file_.path(), "sibling pointers form a cycle");
    // The first leaf was reached from above, so there is no link back to check.
    const CompactNode& n = from == IndexNode::kNone ? node(leaf) : sibling(from, leaf, forward);
    if (!n.leaf()) throwDamage(file_.path(), "a leaf's sibling is not a leaf");
    // Walking backwards, an index past the end means the node's last entry.
    if (!forward && index >= n.size()) index = n.size() - 1;
    if (index >= 0 && index < n.size()) {
      land(pos, leaf, index, n.key(index), n.recno(index));
      return true;
    }
    from = leaf;
    leaf = forward ? n.right : n.left;
    index = forward ? 0 : std::numeric_limits<int>::max();
  }
  pos.leaf = IndexNode::kNone;
  return false;
}

// Stamps the position with the generation and the change count, by which current() later tells
// whether leaf and index still hold.
void IndexTree::land(Pos& pos, std::uint32_t leaf, int index, std::string_view key,
                     std::uint32_t recno) {
  pos.leaf = leaf;
  pos.index = index;
  pos.key = key;
  pos.recno = recno;
  pos.generation = file_.generation();
  pos.changes = changes_;
}

bool IndexTree::first(Pos& pos) {
  sync();
  return settle(pos, leftmostLeaf(), 0, true);
}

bool IndexTree::last(Pos& pos) {
  sync();
  // The index past any entry makes settle() take the last one of the leaf, or of an earlier leaf
  // if this is empty.
  return settle(pos, rightmostLeaf(), std::numeric_limits<int>::max(), false);
}

// Finds the first entry not below the pair. The pos passed in also serves as a hint: if it is
// still current, its leaf is tried before a descent.
bool IndexTree::lowerBound(std::string_view key, std::uint32_t recno, Pos& pos) {
  sync();
  soughtKey_.assign(key.substr(0, static_cast<std::size_t>(keyLength())));
  // A short key is filled with the lowest byte, not the kind's filler, so it comes before every
  // key that starts with it: "AB" finds the first key beginning with AB.
  soughtKey_.resize(static_cast<std::size_t>(keyLength()), '\0');
  std::uint32_t leaf;
  int index;
  if (!nearLeaf(soughtKey_.data(), recno, pos, leaf, index)) {
    descend(soughtKey_, recno, seekPath_);
    leaf = seekPath_.back().offset;
    index = seekPath_.back().index;
  }
  return settle(pos, leaf, index, true);
}

bool IndexTree::current(const Pos& pos) const {
  return pos.leaf != IndexNode::kNone && pos.generation == file_.generation() &&
         pos.changes == changes_;
}

// Tries to answer a search from the leaf of the last position or its right neighbour. False does
// not mean that the pair is absent, just that a descent is needed. With keys 10 to 20 in the leaf
// and 21 to 30 in a decoded neighbour, 15 and 25 are answered here, 5 and 35 are not.
bool IndexTree::nearLeaf(const char* key, std::uint32_t recno, const Pos& pos, std::uint32_t& leaf,
                         int& index) {
  if (!current(pos)) return false;
  const CompactNode& n = node(pos.leaf);
  // Every entry before a leaf lies below its first one, every entry after
  // it above its last: a pair between the two has its answer in the leaf.
  if (!n.leaf() || n.empty() || n.compare(0, key, recno) >= 0) return false;
  index = n.lowerBound(key, recno);
  leaf = pos.leaf;
  if (index < n.size()) return true;
  // Past the leaf: a seek a little ahead lands in the next one, when that
  // one is decoded (reading it to find out costs what a search does).
  if (n.right == IndexNode::kNone) return true;
  if (!nodes_.find(n.right)) return false;
  const CompactNode& next = sibling(leaf, n.right, true);
  if (!next.leaf() || next.empty() || next.compare(next.size() - 1, key, recno) < 0) return false;
  leaf = n.right;
  index = next.lowerBound(key, recno);
  return true;
}

bool IndexTree::find(std::string_view key, std::uint32_t recno, Pos& pos) {
  const std::string k = padded(key, indexkey::fillerFor(kind_));
  return lowerBound(k, recno, pos) && pos.key == k && pos.recno == recno;
}

// Makes a position usable again after a change by searching for its pair. When the pair is gone,
// exact is false and pos stands on the next greater entry, or has no leaf if there is none.
void IndexTree::relocate(Pos& pos, bool& exact) {
  exact = true;
  if (current(pos)) return;
  // Copied because the search writes its result into the same pos.
  const std::string key = pos.key;
  const std::uint32_t recno = pos.recno;
  exact = lowerBound(key, recno, pos) && pos.key == key && pos.recno == recno;
}

// Moves one entry within the leaf. On false pos is untouched, so the caller can still start the
// longer way from it.
bool IndexTree::stepInLeaf(Pos& pos, bool forward) {
  if (!current(pos)) return false;
  const CompactNode& n = node(pos.leaf);
  const int index = pos.index + (forward ? 1 : -1);
  // The order of a leaf's entries was checked when it was decoded, and an
  // edit since would have made pos old.
  if (!n.leaf() || index < 0 || index >= n.size()) return false;
  pos.index = index;
  // Keys of a leaf are all as long: the bytes go over the old ones.
  const std::string_view key = n.key(index);
  if (pos.key.size() == key.size())
    std::memcpy(pos.key.data(), key.data(), key.size());
  else
    pos.key.assign(key);
  pos.recno = n.recno(index);
  return true;
}

bool IndexTree::next(Pos& pos) {
  sync();
  // Within the leaf of the last answer: no search and no copies.
  if (stepInLeaf(pos, true)) return true;
  const std::string oldKey = pos.key;
  const std::uint32_t oldRecno = pos.recno;
  bool exact;
  relocate(pos, exact);
  if (pos.leaf == IndexNode::kNone) return false;
  // The old entry is gone and relocate() has already landed on its successor; another step would
  // skip it. At 20 in 10, 20, 30, with 20 removed, pos now stands on 30, which is the answer.
  if (!exact) return true;
  if (!settle(pos, pos.leaf, pos.index + 1, true)) return false;
  // Order inside a leaf is checked at decoding, but not from one leaf to the next; that is done
  // here.
  if (pos.key < oldKey || (pos.key == oldKey && pos.recno <= oldRecno))
    throwDamage(file_.path(), "keys out of order along the sibling chain");
  return true;
}

bool IndexTree::prev(Pos& pos) {
  sync();
  if (stepInLeaf(pos, false)) return true;
  const std::string oldKey = pos.key;
  const std::uint32_t oldRecno = pos.recno;
  bool exact;
  relocate(pos, exact);
  const bool moved =
      pos.leaf == IndexNode::kNone ? last(pos) : settle(pos, pos.leaf, pos.index - 1, false);
  if (!moved) return false;
  if (pos.key > oldKey || (pos.key == oldKey && pos.recno >= oldRecno))
    throwDamage(file_.path(), "keys out of order along the sibling chain");
  return true;
}

// Adds up the leaves' sizes along the sibling chain, so the cost grows with the number of leaves.
std::uint64_t IndexTree::count() {
  sync();
  std::uint64_t total = 0;
  const std::uint64_t limit = file_.size() / IndexPageFile::kPageSize + 1;
  std::uint64_t steps = 0;
  std::uint32_t from = IndexNode::kNone;
  for (std::uint32_t leaf = leftmostLeaf(); leaf != IndexNode::kNone;) {
    if (++steps > limit) throwDamage(file_.path(), "sibling pointers form a cycle");
    const CompactNode& n = from == IndexNode::kNone ? node(leaf) : sibling(from, leaf, true);
    total += static_cast<std::uint64_t>(n.size());
    from = leaf;
    leaf = n.right;
  }
  return total;
}

// Estimates where a position lies in the tree, from 0 to 1, taking the subtrees of a node as
// equally big. Index 2 of 4 in the root and 1 of 5 in the leaf give 2/4 + 1/4 * 1/4 = 0.5625. A
// position past the end gives 1.
double IndexTree::fraction(Pos& pos) {
  sync();
  bool exact;
  relocate(pos, exact);
  if (pos.leaf == IndexNode::kNone) return 1.0;
  std::vector<Step> path;
  descend(pos.key, pos.recno, path);
  double result = 0.0;
  double weight = 1.0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const double n = static_cast<double>(node(path[i].offset).size());
    if (i + 1 < path.size()) {
      result += weight * path[i].index / n;
      weight /= n;
    } else if (n > 1) {
      // The leaf level counts to n - 1 so that the last key sits at 1.0.
      result += weight * std::min(1.0, path[i].index / (n - 1));
    }
  }
  return std::clamp(result, 0.0, 1.0);
}

// The reverse of fraction(): each level picks a child and passes the rest of the fraction down.
// For 0.5625 and 4 children, 2.25 gives child 2 and 0.25 remains; in a leaf of 5, 0.25 * 4 gives
// entry 1.
bool IndexTree::atFraction(double f, Pos& pos) {
  sync();
  f = std::clamp(f, 0.0, 1.0);
  std::uint32_t offset = root();
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) throwDamage(file_.path(), "tree deeper than any real tree (a cycle)");
    const CompactNode& n = node(offset);
    const double count = static_cast<double>(n.size());
    if (n.leaf()) {
      const int index = count > 0 ? static_cast<int>(std::lround(f * (count - 1))) : 0;
      return settle(pos, offset, index, true);
    }
    if (n.empty()) throwDamage(file_.path(), "empty interior node");
    // At f = 1 the product equals count, one past the last child; the minimum takes the last one,
    // and the remainder is again 1, so the path follows the right edge.
    const int index = std::min(static_cast<int>(count) - 1, static_cast<int>(f * count));
    f = f * count - index;
    offset = n.child(index);
  }
}

}  // namespace xb
