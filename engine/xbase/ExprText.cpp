/*
 * Maps ASCII case, searches, compares and trims raw bytes. Case mapping and search step by
 * charLength() to keep double-byte characters whole, while comparing and trimming go byte by byte.
 */
#include "xbase/ExprText.h"

#include <cstring>

#include "xbase/CodePage.h"

namespace xb::expr::text {
namespace {

// A lead byte in the last position counts as one byte, so callers never step past the end.
std::size_t charLength(std::string_view s, std::size_t i) {
  return codepage::isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

template <char From, char To>
void mapAsciiLetters(std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = charLength(s, i);
    if (n == 1 && s[i] >= From && s[i] <= From + 25) s[i] = static_cast<char>(s[i] - From + To);
    i += n;
  }
}

}  // namespace

void upperAscii(std::string& s) {
  mapAsciiLetters<'a', 'A'>(s);
}
void lowerAscii(std::string& s) {
  mapAsciiLetters<'A', 'a'>(s);
}

std::size_t find(std::string_view hay, std::string_view needle) {
  if (needle.empty() || needle.size() > hay.size()) return npos;
  // The size test above keeps this unsigned subtraction from wrapping.
  const std::size_t last = hay.size() - needle.size();
  for (std::size_t i = 0; i <= last; i += charLength(hay, i))
    if (std::memcmp(hay.data() + i, needle.data(), needle.size()) == 0) return i;
  return npos;
}

int compareNonExact(std::string_view left, std::string_view right) {
  const std::size_t common = left.size() < right.size() ? left.size() : right.size();
  if (common > 0) {
    const int r = std::memcmp(left.data(), right.data(), common);
    if (r != 0) return r;
  }
  // Only extra bytes on the right count: "ABC" against "AB" gives 0, but "AB" against "ABC" gives
  // -1 because 'C' is above a blank.
  for (std::size_t i = common; i < right.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(right[i]);
    if (c != ' ') return c > ' ' ? -1 : 1;
  }
  return 0;
}

std::string_view trimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

std::string_view trimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

}  // namespace xb::expr::text
