#include "dataset/FieldNames.h"

#include <cstring>

namespace ds {

namespace {

char16_t foldAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

}  // namespace

std::uint32_t FieldNameKeys::keyOf(QStringView name) {
  // Four units at a time. A letter's case is its 0x20 bit, so the key keeps
  // every unit with that bit set: other characters that differ only there
  // share a key and are told apart when the names are compared.
  constexpr std::uint64_t kCase = 0x0020002000200020ULL;
  constexpr std::uint64_t kPrime = 0x100000001B3ULL;
  const char16_t* p = name.utf16();
  const auto n = static_cast<std::size_t>(name.size());
  std::uint64_t h = 0xCBF29CE484222325ULL ^ n;
  std::uint64_t units = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    units |= word;
    h = (h ^ (word | kCase)) * kPrime;
  }
  for (; i < n; ++i) {
    units |= p[i];
    h = (h ^ (p[i] | 0x20u)) * kPrime;
  }
  if (units & 0xFF80FF80FF80FF80ULL) return 0;  // not all ASCII
  const auto key = static_cast<std::uint32_t>(h ^ (h >> 32));
  return key == 0 ? 1 : key;
}

bool FieldNameKeys::sameAscii(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // callers mostly write a name as it is defined
  for (qsizetype i = 0; i < a.size(); ++i)
    if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode())) return false;
  return true;
}

}  // namespace ds
