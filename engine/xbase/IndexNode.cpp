/*
 * Translates between 512-byte node pages and lists of keys with record numbers. In a leaf, packed
 * entries grow up from the header while key bytes grow down from the page's end; a key stores only
 * what it neither shares with the key before it nor ends in as filler. decode and encode handle
 * whole nodes, and LeafReader walks a leaf key by key. insertIntoLeaf and removeFromLeaf change
 * one key in place through LeafEdit, and answer false with the page untouched when that can't be
 * done. LeafSizer predicts what encoding will need.
 */
#include "xbase/IndexNode.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "xbase/IndexFault.h"

namespace xb::indexnode {

namespace {

// Attribute, key count and the two siblings take 12 bytes. Then come the free space (12), the
// record number mask (14), the two count masks (18, 19), the three bit widths (20 to 22) and the
// bytes per entry (23).
constexpr int kLeafHeader = 24;

std::uint16_t le16(const std::uint8_t* p) {
  return std::uint16_t(p[0] | p[1] << 8);
}
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}
void putLe16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void putLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void putBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

// Bits for the duplicate and trailing counts: enough to hold the key length.
int countBits(int keyLength) {
  // A count can equal the whole key length, as for a key of nothing but filler. Length 10 needs 4
  // bits and length 240 needs 8.
  return std::bit_width(static_cast<unsigned>(keyLength));
}

// Bytes per leaf entry: three, grown while the record numbers need more.
int entryBytes(int keyLength, std::uint32_t maxRecno) {
  const int b = countBits(keyLength);
  // With 10-byte keys the two counts take 8 of 24 bits, leaving 16 for the record number: 65535
  // still fits three bytes, 65536 makes every entry four. The loop stops at 32 bits, which hold
  // any record number and beyond which the shift would be undefined.
  int bytes = b <= 8 ? 3 : b <= 12 ? 4 : 5;
  while (8 * bytes - 2 * b < 32 && (maxRecno >> (8 * bytes - 2 * b)) != 0) ++bytes;
  return bytes;
}

int trailingFiller(const char* key, int length, char filler) {
  int n = 0;
  while (n < length && key[length - 1 - n] == filler) ++n;
  return n;
}

int trailingFiller(const std::string& key, char filler) {
  return trailingFiller(key.data(), static_cast<int>(key.size()), filler);
}

int commonPrefix(const char* a, const char* b, int limit) {
  int n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

int commonPrefix(const std::string& a, const std::string& b, int limit) {
  return commonPrefix(a.data(), b.data(), std::min({limit, int(a.size()), int(b.size())}));
}

// The widths of a leaf's entries as encode sets them.
struct LeafWidths {
  int bytes;
  // An entry holds the record number in its lowest rnBits bits, then the duplicate count, then the
  // trailing count.
  int rnBits;
  int countBits;
  std::uint32_t recMask;
  std::uint32_t countMask;
};

LeafWidths widthsFor(int keyLength, std::uint32_t maxRecno) {
  LeafWidths w;
  w.countBits = countBits(keyLength);
  w.bytes = entryBytes(keyLength, maxRecno);
  w.rnBits = 8 * w.bytes - 2 * w.countBits;
  // Shifting a 32-bit one by 32 is undefined, so the full mask is given outright.
  w.recMask = w.rnBits >= 32 ? 0xFFFFFFFFu : (1u << w.rnBits) - 1;
  w.countMask = (1u << w.countBits) - 1;
  return w;
}

void decodeLeaf(const std::uint8_t* page, const NodeFormat& f, int count, IndexNode& out,
                const std::string& path) {
  LeafReader reader(page, f, count, path);
  out.entries.resize(static_cast<std::size_t>(count));
  for (IndexNode::Entry& entry : out.entries) {
    // The result needs no test: the loop runs exactly as often as the reader has entries.
    reader.next();
    entry.key = reader.key();
    entry.recno = reader.recno();
    entry.child = IndexNode::kNone;
  }
}

}  // namespace

LeafReader::LeafReader(const std::uint8_t* page, const NodeFormat& f, int count,
                       const std::string& path)
    : page_(page), format_(f), count_(count), path_(path) {
  // The widths come from the page and are not computed from the key length, so a leaf packed with
  // other widths than encode picks can be read too.
  recMask_ = le32(page + 14);
  dupMask_ = page[18];
  trailMask_ = page[19];
  rnBits_ = page[20];
  dcBits_ = page[21];
  const int tcBits = page[22];
  bytes_ = page[23];
  if (bytes_ < 1 || bytes_ > 8 || rnBits_ + dcBits_ + tcBits > 8 * bytes_ || rnBits_ < 1)
    throwDamage(path, "leaf entry widths do not add up");
  if (count * bytes_ > kLeafArea) throwDamage(path, "key count too large for a leaf");
  // An eight-byte entry needs the full mask, because a shift by 64 is undefined; three bytes give
  // 0xFFFFFF.
  entryMask_ = bytes_ == 8 ? ~0ull : (1ull << (8 * bytes_)) - 1;
  // The eight spare bytes take the overrun of next(), which copies eight bytes at once even when
  // fewer belong to the key.
  key_.resize(static_cast<std::size_t>(f.keyLength) + 8);
  std::memset(filler8_, f.filler, sizeof filler8_);
}

bool LeafReader::next() {
  if (read_ == count_) return false;
  const int offset = kLeafHeader + read_ * bytes_;
  const std::uint8_t* e = page_ + offset;
  std::uint64_t v = 0;
  // One load of eight bytes, where the page has them.
  if (offset + 8 <= 512 && std::endian::native == std::endian::little) {
    // The load also picks up bytes of what follows the entry; the mask cuts them off.
    std::memcpy(&v, e, 8);
    v &= entryMask_;
  } else {
    for (int j = bytes_ - 1; j >= 0; --j) v = (v << 8) | e[j];
  }
  const int dup = static_cast<int>((v >> rnBits_) & dupMask_);
  const int trail = static_cast<int>((v >> (rnBits_ + dcBits_)) & trailMask_);
  const int stored = format_.keyLength - dup - trail;
  // The first entry has no key before it to share bytes with, so a duplicate count there is
  // damage.
  if (stored < 0 || (read_ == 0 && dup > 0))
    throwDamage(path_, "leaf entry counts exceed the key length");
  // Each key's stored bytes lie directly below those of the key before it, so the keys can only be
  // found by walking from the first.
  keyEnd_ -= stored;
  if (keyEnd_ < kLeafHeader + count_ * bytes_) throwDamage(path_, "leaf keys run into the entries");
  // The first dup bytes are still the previous key's. Most keys add a
  // few bytes and a few fillers: eight moved at once (into the room past
  // the key, from inside the page) cost less than calls.
  char* at = key_.data() + dup;
  const std::uint8_t* from = page_ + keyEnd_;
  if (stored <= 8 && keyEnd_ + 8 <= 512)
    std::memcpy(at, from, 8);
  else
    std::memcpy(at, from, static_cast<std::size_t>(stored));
  at += stored;
  // The fillers must follow the stored bytes: the eight-byte copy may have left stray bytes where
  // they belong.
  if (trail <= 8)
    std::memcpy(at, filler8_, 8);
  else
    std::memset(at, format_.filler, static_cast<std::size_t>(trail));
  recno_ = static_cast<std::uint32_t>(v & recMask_);
  ++read_;
  return true;
}

// Has a meaning only once next() has passed every entry, as keyEnd_ is then the lowest key byte.
// LeafEdit's short walk with freeTrue rests on this equality.
bool LeafReader::freeSpaceTrue() const {
  return read_ == count_ && keyEnd_ == kLeafHeader + count_ * bytes_ + le16(page_ + 12);
}

InteriorReader::InteriorReader(const std::uint8_t* page, const NodeFormat& f, int count,
                               const std::string& path)
    : page_(page), keyLength_(f.keyLength) {
  if (count > f.interiorCapacity()) throwDamage(path, "key count too large for a node");
}

// The returned key count is as the page gives it; LeafReader and InteriorReader test it against
// the room in a node.
int decodeHead(const std::uint8_t* page, IndexNode& out, const std::string& path) {
  out.attr = le16(page);
  if (out.attr > 3) throwDamage(path, "node attribute " + std::to_string(out.attr));
  out.left = le32(page + 4);
  out.right = le32(page + 8);
  return le16(page + 2);
}

void decode(const std::uint8_t* page, const NodeFormat& f, IndexNode& out,
            const std::string& path) {
  const int count = decodeHead(page, out, path);
  if (out.leaf()) {
    decodeLeaf(page, f, count, out, path);
    return;
  }
  const InteriorReader reader(page, f, count, path);
  out.entries.resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    IndexNode::Entry& entry = out.entries[static_cast<std::size_t>(i)];
    // Interior keys are stored whole at a fixed width, so each entry is found by its index without
    // reading those before it.
    entry.key.assign(reader.key(i), static_cast<std::size_t>(f.keyLength));
    entry.recno = reader.recno(i);
    entry.child = reader.child(i);
  }
}

namespace {

void putHead(std::uint8_t* page, std::uint16_t attr, int count, std::uint32_t left,
             std::uint32_t right) {
  // Clearing the whole page keeps old bytes out of the gap between entries and keys.
  std::memset(page, 0, 512);
  putLe16(page, attr);
  putLe16(page + 2, static_cast<std::uint32_t>(count));
  putLe32(page + 4, left);
  putLe32(page + 8, right);
}

// A leaf's entries after its head: keyAt(i) gives keyLength bytes.
template <class KeyAt, class RecnoAt>
bool putLeafEntries(std::uint8_t* page, const NodeFormat& f, int count, KeyAt keyAt,
                    RecnoAt recnoAt) {
  std::uint32_t maxRecno = 0;
  // The largest record number sets the width of every entry, so it has to be known before the
  // first one is placed.
  for (int i = 0; i < count; ++i) maxRecno = std::max(maxRecno, recnoAt(i));
  const LeafWidths w = widthsFor(f.keyLength, maxRecno);
  const int b = w.countBits;
  const int bytes = w.bytes;
  const int rnBits = w.rnBits;
  int keyEnd = 512;
  const char* prev = nullptr;
  for (int i = 0; i < count; ++i) {
    const char* key = keyAt(i);
    const int trail = trailingFiller(key, f.keyLength, f.filler);
    // The shared part stops where the trailing fillers begin, so no byte is counted twice. Two
    // equal keys "AB" in 5 bytes give the second 2 duplicates, 3 fillers and nothing stored.
    const int dup = prev ? commonPrefix(prev, key, f.keyLength - trail) : 0;
    const int stored = f.keyLength - dup - trail;
    keyEnd -= stored;
    // By now the page is partly written: after a false result its contents are of no use.
    if (keyEnd < kLeafHeader + count * bytes) return false;
    std::memcpy(page + keyEnd, key + dup, static_cast<std::size_t>(stored));
    // Take 10-byte keys with "LAND" after "LAMB" and record 7: 2 bytes are shared, 6 are blanks
    // and "ND" is stored. The entry is 0x620007, written low byte first as 07 00 62.
    std::uint64_t v = recnoAt(i);
    v |= std::uint64_t(dup) << rnBits;
    v |= std::uint64_t(trail) << (rnBits + b);
    std::uint8_t* e = page + kLeafHeader + i * bytes;
    for (int j = 0; j < bytes; ++j) e[j] = static_cast<std::uint8_t>(v >> (8 * j));
    prev = key;
  }
  putLe16(page + 12, static_cast<std::uint32_t>(keyEnd - kLeafHeader - count * bytes));
  putLe32(page + 14, w.recMask);
  page[18] = static_cast<std::uint8_t>(w.countMask);
  page[19] = static_cast<std::uint8_t>(w.countMask);
  page[20] = static_cast<std::uint8_t>(rnBits);
  page[21] = static_cast<std::uint8_t>(b);
  page[22] = static_cast<std::uint8_t>(b);
  page[23] = static_cast<std::uint8_t>(bytes);
  return true;
}

}  // namespace

// The page is overwritten even when the node doesn't fit, so a caller that still needs the old
// bytes must encode into another buffer. Each key must hold at least keyLength bytes, as that many
// are read without a check.
bool encode(const IndexNode& node, const NodeFormat& f, std::uint8_t* page) {
  const int count = static_cast<int>(node.entries.size());
  putHead(page, node.attr, count, node.left, node.right);
  if (!node.leaf()) {
    if (count > f.interiorCapacity()) return false;
    const int width = f.keyLength + 8;
    for (int i = 0; i < count; ++i) {
      const IndexNode::Entry& entry = node.entries[static_cast<std::size_t>(i)];
      std::uint8_t* e = page + kNodeHeader + i * width;
      std::memcpy(e, entry.key.data(), static_cast<std::size_t>(f.keyLength));
      // Interior record and child numbers are big-endian, unlike the page head and the leaf
      // entries.
      putBe32(e + f.keyLength, entry.recno);
      putBe32(e + f.keyLength + 4, entry.child);
    }
    return true;
  }
  const auto& entries = node.entries;
  return putLeafEntries(
      page, f, count, [&entries](int i) { return entries[static_cast<std::size_t>(i)].key.data(); },
      [&entries](int i) { return entries[static_cast<std::size_t>(i)].recno; });
}

// Lays out the same bytes as encode for a leaf, but from plain arrays, so no IndexNode is needed.
// Each pointer must give keyLength bytes.
bool encodeLeaf(std::uint8_t* page, const NodeFormat& f, std::uint16_t attr, std::uint32_t left,
                std::uint32_t right, const char* const* keys, const std::uint32_t* recnos,
                int count) {
  putHead(page, attr, count, left, right);
  return putLeafEntries(
      page, f, count, [keys](int i) { return keys[i]; }, [recnos](int i) { return recnos[i]; });
}

namespace {

// An encoded leaf seen through the widths encode would give it.
class LeafEdit {
 public:
  // maxRecno decides which widths are expected. A 10-byte-key leaf with three-byte entries is
  // refused by readable() once maxRecno reaches 65536, since every entry would have to grow.
  LeafEdit(std::uint8_t* page, const NodeFormat& f, std::uint32_t maxRecno)
      : page_(page),
        keyLength_(f.keyLength),
        filler_(f.filler),
        w_(widthsFor(f.keyLength, maxRecno)),
        count_(le16(page + 2)) {}

  // Whether the page has those widths and its keys add up; `at` is then
  // where the stored bytes of entry index end (they lie below it), and
  // keyEnd where the stored keys start. With a true free-space count only
  // the entries on the nearer side of index are read.
  bool readable(int index, bool freeTrue) {
    if (page_[23] != w_.bytes || page_[20] != w_.rnBits || page_[21] != w_.countBits ||
        page_[22] != w_.countBits || page_[18] != w_.countMask || page_[19] != w_.countMask ||
        le32(page_ + 14) != w_.recMask)
      return false;
    const int entriesEnd = kLeafHeader + count_ * w_.bytes;
    if (!freeTrue) {
      int pos = 512;
      // Without a reliable free count every entry is walked, because only the sum of all stored
      // lengths tells where the keys start.
      for (int i = 0; i < count_; ++i) {
        if (i == index) at = pos;
        if (!take(i, pos, -1)) return false;
      }
      if (index == count_) at = pos;
      keyEnd = pos;
      return keyEnd >= entriesEnd;
    }
    keyEnd = entriesEnd + le16(page_ + 12);
    // Say three keys store 5, 2 and 4 bytes, so the lowest key byte is at 501. For index 1 the
    // walk goes up from there over entries 2 and 1 to 507, just where going down over entry 0 from
    // 512 would end.
    at = index < count_ / 2 ? 512 : keyEnd;
    if (index < count_ / 2) {
      for (int i = 0; i < index; ++i)
        if (!take(i, at, -1)) return false;
    } else {
      for (int i = count_ - 1; i >= index; --i)
        if (!take(i, at, 1)) return false;
    }
    // The counts on the other side were not read, so this only shows that the walk stayed within
    // the key area.
    return at >= keyEnd && at <= 512;
  }
  // Moves pos over the stored key of entry i (direction -1: down); false
  // for counts that exceed the key length.
  bool take(int i, int& pos, int direction) const {
    const int s = stored(entry(i));
    pos += direction * s;
    return s >= 0;
  }

  std::uint64_t entry(int i) const {
    const std::uint8_t* e = page_ + kLeafHeader + i * w_.bytes;
    std::uint64_t v = 0;
    for (int j = w_.bytes - 1; j >= 0; --j) v = (v << 8) | e[j];
    return v;
  }
  std::uint32_t recno(std::uint64_t v) const { return static_cast<std::uint32_t>(v & w_.recMask); }
  int stored(std::uint64_t v) const {
    const int dup = static_cast<int>((v >> w_.rnBits) & w_.countMask);
    const int trail = static_cast<int>((v >> (w_.rnBits + w_.countBits)) & w_.countMask);
    return keyLength_ - dup - trail;
  }

  // An entry as encode makes it, key after prev (null: the first).
  struct Laid {
    // dup, trail and stored add up to the key length in a laid entry. A default Laid stores
    // nothing, so it can stand for an entry that doesn't exist.
    std::uint32_t recno = 0;
    int dup = 0;
    int trail = 0;
    int stored = 0;
  };
  Laid lay(const char* key, std::uint32_t recno, const char* prev) const {
    Laid l;
    l.recno = recno;
    l.trail = trailingFiller(key, keyLength_, filler_);
    l.dup = prev ? commonPrefix(prev, key, keyLength_ - l.trail) : 0;
    l.stored = keyLength_ - l.dup - l.trail;
    return l;
  }
  void put(int i, const Laid& l) {
    std::uint64_t v = l.recno;
    v |= std::uint64_t(l.dup) << w_.rnBits;
    v |= std::uint64_t(l.trail) << (w_.rnBits + w_.countBits);
    std::uint8_t* e = page_ + kLeafHeader + i * w_.bytes;
    for (int j = 0; j < w_.bytes; ++j) e[j] = static_cast<std::uint8_t>(v >> (8 * j));
  }
  // The stored keys from keyEnd up to `top` move by `shift` bytes (down
  // when positive); bytes they leave become free space, zeroed.
  void moveKeys(int top, int shift) {
    // Old and new places may overlap, which memmove allows.
    std::memmove(page_ + keyEnd - shift, page_ + keyEnd, static_cast<std::size_t>(top - keyEnd));
    if (shift < 0) std::memset(page_ + keyEnd, 0, static_cast<std::size_t>(-shift));
  }
  // The entries from `from` on move by `by` slots.
  void moveEntries(int from, int by) {
    std::uint8_t* e = page_ + kLeafHeader;
    std::memmove(e + (from + by) * w_.bytes, e + from * w_.bytes,
                 static_cast<std::size_t>((count_ - from) * w_.bytes));
  }
  // Count and free space change together, or the free space would no longer match the entries.
  // count_ keeps its old value, so a LeafEdit serves for one change only.
  void finish(int count, int newKeyEnd) {
    putLe16(page_ + 2, static_cast<std::uint32_t>(count));
    putLe16(page_ + 12, static_cast<std::uint32_t>(newKeyEnd - kLeafHeader - count * w_.bytes));
  }

  std::uint8_t* page_;
  int keyLength_;
  char filler_;
  LeafWidths w_;
  int count_;
  int at = 0;
  int keyEnd = 0;
};

}  // namespace

bool insertIntoLeaf(std::uint8_t* page, const NodeFormat& f, int index, const char* key,
                    std::uint32_t recno, const char* prev, const char* next, std::uint32_t maxRecno,
                    bool freeTrue) {
  LeafEdit edit(page, f, maxRecno);
  const int count = edit.count_;
  // An index equal to the count appends after the last key.
  if (index < 0 || index > count || !edit.readable(index, freeTrue)) return false;
  const LeafEdit::Laid added = edit.lay(key, recno, prev);
  // The entry after the new one keeps its key but shares more of it.
  LeafEdit::Laid after;
  // When appending, this and after.stored stay zero, so the sums below need no special case.
  int afterWas = 0;
  if (index < count) {
    const std::uint64_t v = edit.entry(index);
    afterWas = edit.stored(v);
    // `next` must be the key now at index; its counts depend on the key before it, which is about
    // to be the new one.
    after = edit.lay(next, edit.recno(v), key);
  }
  // Put "LAND" between "LAMB" and "LANDS" with 10-byte keys: the new key stores 2 bytes, while
  // "LANDS" shrinks from 3 stored bytes to 1. The shift is 2 + 1 - 3 = 0, so the leaf grows only
  // by an entry slot.
  const int shift = added.stored + after.stored - afterWas;
  const int newKeyEnd = edit.keyEnd - shift;
  // Nothing has been written up to here, so the caller still has the old leaf to split or encode
  // anew.
  if (newKeyEnd < kLeafHeader + (count + 1) * edit.w_.bytes) return false;
  // Keys first: the entries may grow into what the keys let go.
  edit.moveKeys(edit.at - afterWas, shift);
  // Keys before index lie above edit.at and stay put. The new key goes directly below it and the
  // one after it below that, as the reader expects.
  std::memcpy(page + edit.at - added.stored, key + added.dup,
              static_cast<std::size_t>(added.stored));
  if (index < count)
    std::memcpy(page + edit.at - added.stored - after.stored, next + after.dup,
                static_cast<std::size_t>(after.stored));
  edit.moveEntries(index, 1);
  edit.put(index, added);
  if (index < count) edit.put(index + 1, after);
  edit.finish(count + 1, newKeyEnd);
  return true;
}

bool removeFromLeaf(std::uint8_t* page, const NodeFormat& f, int index, const char* prev,
                    const char* next, std::uint32_t maxRecno, bool freeTrue) {
  LeafEdit edit(page, f, maxRecno);
  const int count = edit.count_;
  if (index < 0 || index >= count || !edit.readable(index, freeTrue)) return false;
  const int goneStored = edit.stored(edit.entry(index));
  // The entry after the removed one keeps its key but may share less of it.
  LeafEdit::Laid after;
  int afterWas = 0;
  if (index + 1 < count) {
    const std::uint64_t v = edit.entry(index + 1);
    afterWas = edit.stored(v);
    // With the first key removed, prev is null and the key after it is laid with no shared bytes,
    // as a first entry must be.
    after = edit.lay(next, edit.recno(v), prev);
  }
  // Removing "LAND" from between "LAMB" and "LANDS" frees 2 bytes, but "LANDS" goes from 1 stored
  // byte back to 3: the shift is 3 - 1 - 2 = 0.
  const int shift = after.stored - afterWas - goneStored;
  const int newKeyEnd = edit.keyEnd - shift;
  if (newKeyEnd < kLeafHeader + (count - 1) * edit.w_.bytes) return false;
  // Entries first: the keys may grow into the slot they let go.
  edit.moveEntries(index + 1, -1);
  // The freed slot is zeroed before the keys move, because key bytes may land in it.
  std::memset(page + kLeafHeader + (count - 1) * edit.w_.bytes, 0,
              static_cast<std::size_t>(edit.w_.bytes));
  if (index + 1 < count) edit.put(index, after);
  edit.moveKeys(edit.at - goneStored - afterWas, shift);
  if (index + 1 < count)
    std::memcpy(page + edit.at - after.stored, next + after.dup,
                static_cast<std::size_t>(after.stored));
  edit.finish(count - 1, newKeyEnd);
  return true;
}

// Changes an interior entry's key and record number but leaves its child number, the last four
// bytes, as it is.
void putSeparator(std::uint8_t* page, const NodeFormat& f, int index, const char* key,
                  std::uint32_t recno) {
  std::uint8_t* e = page + kNodeHeader + index * (f.keyLength + 8);
  std::memcpy(e, key, static_cast<std::size_t>(f.keyLength));
  putBe32(e + f.keyLength, recno);
}

// The sibling numbers sit at the same offsets in leaves and interior nodes, so this works on both
// without decoding the page.
void putSibling(std::uint8_t* page, bool leftSide, std::uint32_t value) {
  putLe32(page + (leftSide ? 4 : 8), value);
}

LeafSizer::LeafSizer(const NodeFormat& format) : format_(format) {}

// Must count just as putLeafEntries does, or fits() would promise room that encoding doesn't find.
// The key has to be at its full length, since its fillers are counted from its own end.
int LeafSizer::storedLength(const std::string& key) const {
  const int trail = trailingFiller(key, format_.filler);
  const int dup = count_ > 0 ? commonPrefix(last_, key, format_.keyLength - trail) : 0;
  return format_.keyLength - dup - trail;
}

bool LeafSizer::fits(const std::string& key, std::uint32_t recno) const {
  // One large record number widens the entries already counted too: with 10-byte keys, going past
  // 65535 costs a further byte for each of them.
  const int bytes = entryBytes(format_.keyLength, std::max(maxRecno_, recno));
  return (count_ + 1) * bytes + stored_ + storedLength(key) <= kLeafArea;
}

void LeafSizer::add(const std::string& key, std::uint32_t recno) {
  // Comes first, because storedLength compares with the last key and the count from before this
  // one.
  stored_ += storedLength(key);
  maxRecno_ = std::max(maxRecno_, recno);
  last_ = key;
  ++count_;
}

// With the count at zero the next key is measured as a first entry, sharing nothing with the leaf
// before.
void LeafSizer::reset() {
  count_ = 0;
  stored_ = 0;
  maxRecno_ = 0;
  last_.clear();
}

}  // namespace xb::indexnode
