#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/Value.h"

namespace xb {

// What a tag's keys are made of. It decides the byte form of a key and the
// filler byte that leaf compression drops from the end of keys.
enum class KeyKind : char {
  Character = 'C',  // code-page bytes padded with blanks
  Numeric = 'N',    // 8-byte order-preserving double
  Date = 'D',       // julian day as a numeric key, empty date = day 0
  Logical = 'L',    // one byte, T or F
  Wide = 'W',       // UTF-16 code units big-endian, padded with U+0020
};

// Keys compare as unsigned bytes (memcmp), ties broken by record number.
namespace indexkey {

inline constexpr int kMaxKeyLength = 240;
inline constexpr int kNumericLength = 8;

// Character and wide keys drop trailing blanks, the binary kinds zero bytes.
char fillerFor(KeyKind kind);

// Sign-flipped big-endian IEEE double; -0 is stored as +0 so that it lands
// on zero and not below every negative number.
std::string fromNumber(double value);
double toNumber(std::string_view key);
std::string fromDate(std::int32_t julian);
std::string fromLogical(bool value);
// Cut or padded with blanks to length bytes.
std::string fromCharacter(std::string_view bytes, int length);
// UTF-16LE bytes (as W fields hold them) to big-endian code units padded
// with U+0020: then byte order is code-unit order, which for the BMP is
// Unicode order, and trailing blanks compare as in character keys.
std::string fromWide(std::string_view utf16le, int length);

// The key of a value for a tag of the given kind and length.
std::string fromValue(const Value& value, KeyKind kind, int length);

}  // namespace indexkey
}  // namespace xb
