#pragma once
// The options and the buffers of the table component.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compat/Expr4.h"
#include "dataset/RecordBuffer.h"

namespace data {

// TCB4TableOptions: one byte, bit n for the n-th option.
enum TCB4TableOption : std::uint8_t {
  toShowDeletedRecords = 1 << 0,
  toLockOnPost = 1 << 1,
  toUseProductionIndex = 1 << 2,
  toSequenceIndex = 1 << 3,
  toRecognizeTagExpressions = 1 << 4,
  toInvalidDatesAsNull = 1 << 5,
  toNoCharacterTranslation = 1 << 6,
};
using TCB4TableOptions = std::uint8_t;

// A memo's text cached in a row: 0 not loaded, 1 loaded, 2 changed.
struct BlobEntry {
  std::uint8_t state = 0;
  std::string text;
};

// One buffered row: the raw record (deletion mark first), the memo cache,
// the record info and the bookmark (the record number, -1 for a new row).
struct CB4Row : ds::RecordBuffer {
  std::string image;
  std::vector<BlobEntry> blobs;
  std::int32_t recNo = 0;
  std::uint8_t updateStatus = 0;  // 0 read, 2 new
  ds::BookmarkFlag flag = ds::BookmarkFlag::Current;
  std::int32_t bookmark = -1;
};

// A key buffer: a record image whose key fields hold the values of a seek
// or of a range bound.
struct KeyBuffer {
  bool changed = false;
  int fieldCount = 0;
  std::string image;
  bool operator==(const KeyBuffer&) const = default;
};

enum KeyIndex { kiLookup, kiRangeStart, kiRangeEnd, kiCurRangeStart, kiCurRangeEnd, kiSave };

// A stored range bound: the evaluated seek key of its buffer.
struct RangeBound {
  bool present = false;
  std::string text;  // the first `length` bytes of the key text
  double number = 0;
  int length = 0;
  bool numeric = false;  // sought as a number
  bool date = false;     // sought as date text
};

struct Expr4Free {
  void operator()(EXPR4* e) const { expr4free(e); }
};
using Expr4Ptr = std::unique_ptr<EXPR4, Expr4Free>;

}  // namespace data
