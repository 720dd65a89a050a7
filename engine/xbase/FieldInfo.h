#pragma once
#include <cstdint>
#include <string>

namespace xb {

// One field of a table as stored in its descriptor.
struct FieldInfo {
  std::string name;    // upper case, at most 10 characters
  char type = 'C';     // C N F D L M G P I B Y T W, or '0' for the hidden null flags
  int width = 0;       // bytes in the record
  int decimals = 0;
  int offset = 0;      // from the start of the record; the deletion byte is at 0
  std::uint8_t flags = 0;  // descriptor byte 18: 0x01 system, 0x02 nullable, 0x04 binary
  int nullBit = -1;        // bit in the null-flags field, -1 when not nullable

  bool nullable() const { return (flags & 0x02) != 0; }
  // Memo-like fields hold a block number of the .FPT file. W is wide text kept
  // inline (UTF-16LE), not a memo.
  bool isMemo() const { return type == 'M' || type == 'G' || type == 'P'; }
};

// A field as the caller describes it when creating a table.
struct FieldSpec {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
  bool nullable = false;
  bool binary = false;
};

}  // namespace xb
