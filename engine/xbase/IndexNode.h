#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/ByteOrder.h"

namespace xb {

// One node page of a compact index tree, decoded. Interior entries carry
// the highest key and record number of the subtree under their child; leaf
// entries carry a key and its record number.
struct IndexNode {
  static constexpr std::uint16_t kRoot = 1;
  static constexpr std::uint16_t kLeaf = 2;
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  struct Entry {
    std::string key;
    std::uint32_t recno = 0;
    std::uint32_t child = kNone;  // interior entries only
  };

  std::uint16_t attr = kRoot | kLeaf;
  std::uint32_t left = kNone;
  std::uint32_t right = kNone;
  std::vector<Entry> entries;

  bool leaf() const { return (attr & kLeaf) != 0; }
  bool root() const { return (attr & kRoot) != 0; }
};

// The byte form of nodes: key length and the filler byte that leaf
// compression drops from the end of keys.
struct NodeFormat {
  int keyLength = 10;
  char filler = ' ';

  // Entries an interior node holds: 500 bytes of key + recno + child.
  int interiorCapacity() const { return 500 / (keyLength + 8); }
};

namespace indexnode {

inline constexpr int kLeafArea = 488;
inline constexpr int kNodeHeader = 12;

// Throws IndexFault (e4index, naming path) for a bad attribute, a count too
// large for the page, bit widths that do not add up, or a key area that
// runs into the entries.
void decode(const std::uint8_t* page, const NodeFormat& format, IndexNode& out,
            const std::string& path);
// The attribute and sibling links alone (no entries); answers the entry
// count. Throws IndexFault for a bad attribute.
int decodeHead(const std::uint8_t* page, IndexNode& out, const std::string& path);
// false when the entries do not fit one page.
bool encode(const IndexNode& node, const NodeFormat& format, std::uint8_t* page);
// A leaf of count entries given side by side, keys[i] of keyLength bytes,
// as encode lays out a leaf node of them with attr and its sibling links:
// a leaf changed whole without a key object per entry.
bool encodeLeaf(std::uint8_t* page, const NodeFormat& format, std::uint16_t attr,
                std::uint32_t left, std::uint32_t right, const char* const* keys,
                const std::uint32_t* recnos, int count);

// One entry into or out of an encoded leaf, the page laid out as encode
// lays out the changed entries, without touching the others' keys. prev
// and next are the whole keys (keyLength bytes) of the entries on either
// side of the place, null at an end: for an insert the entry now at index
// is next, for a removal the one after it. maxRecno is the highest record
// number the leaf holds afterwards. false, the page as it was, when the
// entry width changes, the page was laid out with other widths, or the
// entries would not fit: the node is then encoded whole (or split).
// freeTrue: the page's free-space count is known to be right (see
// LeafReader::freeSpaceTrue), so fewer entries need to be read.
bool insertIntoLeaf(std::uint8_t* page, const NodeFormat& format, int index, const char* key,
                    std::uint32_t recno, const char* prev, const char* next, std::uint32_t maxRecno,
                    bool freeTrue);
bool removeFromLeaf(std::uint8_t* page, const NodeFormat& format, int index, const char* prev,
                    const char* next, std::uint32_t maxRecno, bool freeTrue);
// The key and record number of interior entry index, in place.
void putSeparator(std::uint8_t* page, const NodeFormat& format, int index, const char* key,
                  std::uint32_t recno);
// A node's left or right sibling link, in place.
void putSibling(std::uint8_t* page, bool leftSide, std::uint32_t value);

// The entries of an encoded leaf in order, each key rebuilt in one buffer
// from the one before: a search reads a leaf without decoding it. Throws
// IndexFault (e4index, naming path) as decode does.
class LeafReader {
 public:
  LeafReader(const std::uint8_t* page, const NodeFormat& format, int count,
             const std::string& path);
  int count() const { return count_; }
  // Steps to the next entry; false past the last.
  bool next();
  // The entry stepped to; the key changes with the next step.
  std::string_view key() const {
    return {key_.data(), static_cast<std::size_t>(format_.keyLength)};
  }
  std::uint32_t recno() const { return recno_; }
  // Past the last entry: whether the page's free-space count is what its
  // entries and keys leave.
  bool freeSpaceTrue() const;

 private:
  const std::uint8_t* page_;
  NodeFormat format_;
  int count_;
  const std::string& path_;
  std::uint32_t recMask_ = 0;
  std::uint32_t dupMask_ = 0;
  std::uint32_t trailMask_ = 0;
  int rnBits_ = 0;
  int dcBits_ = 0;
  int bytes_ = 0;
  std::uint64_t entryMask_ = 0;  // the low bytes_ bytes
  int read_ = 0;
  int keyEnd_ = 512;
  // The key rebuilt, with room past its end for moves of eight bytes.
  std::string key_;
  char filler8_[8];
  std::uint32_t recno_ = 0;
};

// The entries of an encoded interior node: full keys side by side, each
// followed by its record number and child big-endian. Throws IndexFault
// (e4index, naming path) for a count larger than a node holds.
class InteriorReader {
 public:
  InteriorReader(const std::uint8_t* page, const NodeFormat& format, int count,
                 const std::string& path);
  const char* key(int i) const { return reinterpret_cast<const char*>(entry(i)); }
  std::uint32_t recno(int i) const { return bytes::getU32BE(entry(i) + keyLength_); }
  std::uint32_t child(int i) const { return bytes::getU32BE(entry(i) + keyLength_ + 4); }

 private:
  const std::uint8_t* entry(int i) const { return page_ + kNodeHeader + i * (keyLength_ + 8); }
  const std::uint8_t* page_;
  int keyLength_;
};

// Running size of a leaf under construction, to pack leaves without
// encoding them again and again.
class LeafSizer {
 public:
  explicit LeafSizer(const NodeFormat& format);
  // Whether the entry still fits after the ones added so far.
  bool fits(const std::string& key, std::uint32_t recno) const;
  void add(const std::string& key, std::uint32_t recno);
  void reset();
  int count() const { return count_; }

 private:
  int storedLength(const std::string& key) const;
  NodeFormat format_;
  int count_ = 0;
  int stored_ = 0;
  std::uint32_t maxRecno_ = 0;
  std::string last_;
};

}  // namespace indexnode
}  // namespace xb
