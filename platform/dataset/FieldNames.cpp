#include "dataset/FieldNames.h"

namespace ds {

namespace {

char16_t foldAscii(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

}  // namespace

std::uint32_t FieldNameKeys::keyOf(QStringView name) {
  std::uint32_t h = 2166136261u;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    if (u >= 0x80) return 0;
    h = (h ^ foldAscii(u)) * 16777619u;
  }
  return h == 0 ? 1 : h;
}

bool FieldNameKeys::sameAscii(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;  // callers mostly write a name as it is defined
  for (qsizetype i = 0; i < a.size(); ++i)
    if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode())) return false;
  return true;
}

}  // namespace ds
