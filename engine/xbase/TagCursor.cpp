#include "xbase/TagCursor.h"

#include <algorithm>

#include "xbase/Codes.h"
#include "xbase/Engine.h"
#include "xbase/IndexFault.h"
#include "xbase/IndexFile.h"
#include "xbase/IndexTag.h"
#include "xbase/Table.h"

namespace xb {

namespace {

// Runs a reading move under a read hold of the index; faults become error
// codes. The move first runs on the cached pages without the lock when the
// change counter says they are current, and again under the lock when
// another process changed the file half way; a move is therefore safe to
// repeat. The hold is let go by hand rather than by IndexHold: a step is
// short enough for its check of unwinding to count.
template <class F>
int underHold(IndexTag& tag, F&& move) {
  IndexFile& file = tag.file();
  Table& table = file.table();
  if (int rc = table.rollBackDeadWriter(); rc != 0) return rc;
  IndexPageFile& pages = file.pages();
  try {
    for (bool optimistic : {true, false}) {
      if (pages.holdRead(IndexFile::holdPolicy(), optimistic) != 0) break;
      int rc;
      try {
        Table::IndexRead reading(table);
        rc = move();
      } catch (const IndexStale&) {
        pages.release(false);
        continue;
      } catch (...) {
        // What was read may be damaged or half read: the cache goes.
        pages.release(false);
        throw;
      }
      pages.release();
      return rc;
    }
    return file.fail(e4lock, "Cannot lock index file " + file.path());
  } catch (const IndexFault& f) {
    return file.fail(f.code(), f.what());
  }
}

}  // namespace

bool TagCursor::bof() const {
  return bof_ && bofStamp_ == table_.bufferStamp();
}

int TagCursor::beforeFirst(int code) {
  bof_ = true;
  bofStamp_ = table_.bufferStamp();
  return code;
}

bool TagCursor::edge(bool first, IndexTree::Pos& pos) {
  return first != tag_.descending() ? tag_.tree().first(pos) : tag_.tree().last(pos);
}

bool TagCursor::step(bool forward, IndexTree::Pos& pos) {
  return forward != tag_.descending() ? tag_.tree().next(pos) : tag_.tree().prev(pos);
}

void TagCursor::locate() {
  const std::uint32_t recno = table_.recordNumber();
  // The buffer is still the record we landed on: its key is the one we hold.
  if (pos_.recno == recno && landed_ == table_.bufferStamp()) return;
  std::string key;
  tag_.keyIgnoringFilter(table_, key);
  if (pos_.recno != recno || pos_.key != key) {
    pos_ = IndexTree::Pos{};
    pos_.key = key;
    pos_.recno = recno;
  }
}

int TagCursor::land() {
  const int rc = table_.go(pos_.recno);
  landed_ = rc == 0 ? table_.bufferStamp() : ~0ull;
  return rc;
}

int TagCursor::toEof() {
  pos_ = IndexTree::Pos{};
  int rc = table_.goEof();
  return rc < 0 ? rc : r4eof;
}

int TagCursor::top() {
  int rc = table_.flush();
  if (rc < 0) return rc;
  bof_ = false;
  return underHold(tag_, [&] { return edge(true, pos_) ? land() : toEof(); });
}

int TagCursor::bottom() {
  int rc = table_.flush();
  if (rc < 0) return rc;
  bof_ = false;
  return underHold(tag_, [&] { return edge(false, pos_) ? land() : toEof(); });
}

int TagCursor::skip(long n) {
  int rc = table_.flush();
  if (rc < 0) return rc;
  bof_ = false;
  return underHold(tag_, [&] {
    long moves = n;
    if (table_.eof()) {
      if (moves >= 0) return toEof();
      // Backwards from the end of file starts at the last key.
      if (!edge(false, pos_)) return beforeFirst(r4bof);
      ++moves;
    } else {
      locate();
    }
    const bool forward = moves >= 0;
    for (long left = forward ? moves : -moves; left > 0; --left) {
      if (step(forward, pos_)) continue;
      if (forward) return toEof();
      const int go = edge(true, pos_) ? land() : toEof();
      return go < 0 ? go : beforeFirst(r4bof);
    }
    if (pos_.leaf == IndexNode::kNone && !tag_.tree().find(pos_.key, pos_.recno, pos_)) {
      // Skipping 0 from a record the tag leaves out stays where it is.
      return 0;
    }
    return land();
  });
}

int TagCursor::seek(const std::string& key) {
  int rc = table_.flush();
  if (rc < 0) return rc;
  bof_ = false;
  return underHold(tag_, [&] {
    IndexTree& tree = tag_.tree();
    // The search starts where the cursor stands (see lowerBound).
    bool any;
    if (!tag_.descending()) {
      any = tree.lowerBound(key, 0, pos_);
    } else {
      // The highest key at or below the sought bytes, read as a prefix.
      std::string high = key;
      high.resize(static_cast<std::size_t>(tag_.keyLength()), '\xFF');
      any = tree.lowerBound(high, 0xFFFFFFFFu, pos_) ? tree.prev(pos_) : tree.last(pos_);
    }
    if (!any) return toEof();
    const bool match = pos_.key.compare(0, key.size(), key) == 0;
    int go = land();
    if (go < 0) return go;
    return match ? 0 : r4after;
  });
}

double TagCursor::position() {
  if (table_.flush() < 0) return 0.0;
  if (table_.eof()) return 1.0;
  double result = 0.0;
  underHold(tag_, [&] {
    locate();
    IndexTree::Pos pos = pos_;
    if (tag_.tree().count() == 0) return 0;
    const double f = tag_.tree().fraction(pos);
    result = tag_.descending() ? 1.0 - f : f;
    return 0;
  });
  return result;
}

int TagCursor::positionSet(double fraction) {
  int rc = table_.flush();
  if (rc < 0) return rc;
  bof_ = false;
  fraction = std::clamp(fraction, 0.0, 1.0);
  return underHold(tag_, [&] {
    const double f = tag_.descending() ? 1.0 - fraction : fraction;
    return tag_.tree().atFraction(f, pos_) ? land() : toEof();
  });
}

}  // namespace xb
