#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/FieldInfo.h"

namespace xb {

// The header of a .DBF file: the 32-byte prefix and the field descriptors.
// Parsing and building are pure functions on bytes, so that damaged files can
// be fed to them directly.
struct DbfHeader {
  std::uint8_t version = 0x30;
  std::uint8_t year = 0;  // last update; years since 1900
  std::uint8_t month = 1;
  std::uint8_t day = 1;
  std::uint32_t recordCount = 0;
  std::uint16_t headerLength = 0;
  std::uint16_t recordLength = 0;
  std::uint8_t flags = 0;         // byte 28: 0x01 production index, 0x02 memo
  std::uint8_t codePageMark = 0;  // byte 29
  std::vector<FieldInfo> fields;  // the caller's fields, in file order
  bool hasNullFlags = false;
  FieldInfo nullFlags;  // the hidden _NullFlags field when hasNullFlags

  bool hasMemo() const;
};

namespace dbfheader {

inline constexpr std::size_t kPrefixSize = 32;
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr std::size_t kBacklinkSize = 263;
inline constexpr std::uint8_t kFlagProductionIndex = 0x01;
inline constexpr std::uint8_t kFlagMemo = 0x02;
inline constexpr int kMaxRecordLength = 65500;
inline constexpr char kNullFlagsName[] = "_NullFlags";

// Versions with 4-byte memo pointers and the 263-byte backlink.
inline bool isVfp(std::uint8_t version) {
  return version == 0x30 || version == 0x31;
}

// The first 32 bytes. Answers 0, or e4data with `error` filled.
int parsePrefix(std::string_view bytes, DbfHeader& out, std::string& error);
// The whole header (at least headerLength bytes): prefix and descriptors,
// checked against each other. Answers 0, or e4data with `error` filled.
int parse(std::string_view bytes, DbfHeader& out, std::string& error);
// The header of a new table in our 0x30 form. Answers 0, or e4fieldName /
// e4fieldType / e4recordLen with `error` filled.
int layout(const std::vector<FieldSpec>& specs, std::uint8_t codePageMark, DbfHeader& out,
           std::string& error);
// headerLength bytes: prefix, descriptors, terminator and (0x30) backlink.
std::string build(const DbfHeader& header);
// Bytes 1-7 of the prefix (update date and record count), for in-place
// updates of a header that is otherwise unchanged.
void putDateAndCount(const DbfHeader& header, char* bytes1to7);

}  // namespace dbfheader
}  // namespace xb
