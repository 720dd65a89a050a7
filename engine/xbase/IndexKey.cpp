/*
 * Builds the byte strings that stand for values in an index, such that unsigned byte order is the
 * order of the values. fromValue picks the builder by key kind, and dates share the numeric form.
 * Numeric keys can be turned back into doubles.
 */
#include "xbase/IndexKey.h"

#include <bit>
#include <cstring>

namespace xb::indexkey {

char fillerFor(KeyKind kind) {
  return kind == KeyKind::Character || kind == KeyKind::Wide ? ' ' : '\0';
}

// Non-negative numbers get the sign bit set and negative ones have every bit inverted, so larger
// magnitudes sort lower among the negatives. 1.0 is 3FF0000000000000 and becomes BFF0000000000000;
// -1.0 is BFF0000000000000 and becomes 400FFFFFFFFFFFFF, which sorts below it.
std::string fromNumber(double value) {
  if (value == 0.0) value = 0.0;  // folds -0 into +0
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  if (bits & 0x8000000000000000ull)
    bits = ~bits;
  else
    bits |= 0x8000000000000000ull;
  std::string key(kNumericLength, '\0');
  for (int i = 0; i < kNumericLength; ++i)
    key[i] = static_cast<char>((bits >> (8 * (kNumericLength - 1 - i))) & 0xFF);
  return key;
}

// A set top bit marks a number that was not negative. A key shorter than eight bytes is read as if
// zero bytes followed, and bytes past the eighth are ignored.
double toNumber(std::string_view key) {
  std::uint64_t bits = 0;
  for (int i = 0; i < kNumericLength; ++i)
    bits =
        (bits << 8) | (i < static_cast<int>(key.size()) ? static_cast<unsigned char>(key[i]) : 0);
  if (bits & 0x8000000000000000ull)
    bits &= ~0x8000000000000000ull;
  else
    bits = ~bits;
  return std::bit_cast<double>(bits);
}

std::string fromDate(std::int32_t julian) {
  return fromNumber(julian > 0 ? julian : 0);
}

std::string fromLogical(bool value) {
  return std::string(1, value ? 'T' : 'F');
}

std::string fromCharacter(std::string_view bytes, int length) {
  std::string key(bytes.substr(0, static_cast<std::size_t>(length)));
  key.resize(static_cast<std::size_t>(length), ' ');
  return key;
}

std::string fromWide(std::string_view utf16le, int length) {
  std::string key;
  key.reserve(static_cast<std::size_t>(length));
  // Whole code units only: a lone last byte of the text is dropped, and a unit that would pass the
  // key length is left out.
  for (std::size_t i = 0; i + 1 < utf16le.size() && key.size() + 2 <= std::size_t(length); i += 2) {
    key.push_back(utf16le[i + 1]);
    key.push_back(utf16le[i]);
  }
  while (key.size() + 2 <= std::size_t(length)) key.append("\0 ", 2);
  // An odd key length leaves one byte that no code unit fills.
  key.resize(static_cast<std::size_t>(length), ' ');
  return key;
}

std::string fromValue(const Value& value, KeyKind kind, int length) {
  switch (kind) {
    case KeyKind::Numeric:
      // A value of another type is keyed as zero, whatever its other members hold.
      return fromNumber(value.type == Value::Type::Numeric ? value.number : 0.0);
    case KeyKind::Date:
      return fromDate(value.julian);
    case KeyKind::Logical:
      return fromLogical(value.truth);
    case KeyKind::Wide:
      return fromWide(value.text, length);
    case KeyKind::Character:
      break;
  }
  return fromCharacter(value.text, length);
}

}  // namespace xb::indexkey
