#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/IndexTree.h"

namespace xb {

class IndexTag;
class Table;

// Moves a table through the order of one tag: top, bottom, skip, seek and
// position as a fraction. Descending tags walk their ascending tree
// backwards, record numbers of equal keys included.
//
// Answers follow the old engine: 0 on a record; r4eof (3) past the last key,
// the table then at end of file; r4bof (4) before the first key, the table
// staying on the first record of the order; seeks answer 0 when a key
// starts with the sought bytes, r4after (2) on the next record in the order
// when none does, r4eof when no key follows. Negative codes are errors,
// reported through the table's engine.
class TagCursor {
 public:
  TagCursor(Table& table, IndexTag& tag) : table_(table), tag_(tag) {}

  IndexTag& tag() const { return tag_; }
  int top();
  int bottom();
  int skip(long n);
  // Sought key bytes as IndexTag::seekKey* give them; shorter = partial.
  int seek(const std::string& key);
  double position();
  int positionSet(double fraction);
  // The last move ended before the first key, and the table has not moved
  // (or read its record again) since.
  bool bof() const;

 private:
  // First or last entry of the tag order.
  bool edge(bool first, IndexTree::Pos& pos);
  // One step in the tag order.
  bool step(bool forward, IndexTree::Pos& pos);
  // Sets pos_ to the current record's place in the tree, unless it is
  // already there.
  void locate();
  // Moves the table to pos_'s record.
  int land();
  int toEof();
  int beforeFirst(int code);
  int fault(int code, const std::string& text);

  Table& table_;
  IndexTag& tag_;
  // Where the last move left the cursor. Moves work on it in place (its key
  // keeps its room); one cut short by a changed file may leave it ahead of
  // the table's record, and locate then finds the record again.
  IndexTree::Pos pos_;
  std::uint64_t landed_ = ~0ull;  // the table's buffer stamp after land
  bool bof_ = false;
  std::uint64_t bofStamp_ = 0;  // the table's buffer stamp when bof_ was set
};

}  // namespace xb
