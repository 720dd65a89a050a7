#include "compat/Util4.h"

#include <cstring>

unsigned u4ncpy(char* to, const char* from, unsigned size) {
  if (size == 0 || to == nullptr) return 0;
  unsigned n = 0;
  if (from != nullptr) {
    while (n + 1 < size && from[n] != '\0') {
      to[n] = from[n];
      ++n;
    }
  }
  to[n] = '\0';
  return n;
}

long u4switch() {
  return 0;
}

void c4encode(char* to, const char* from, const char* toPicture, const char* fromPicture) {
  const std::size_t fromLen = std::strlen(fromPicture);
  // A source shorter than its picture gives blanks, never bytes beyond its end.
  const std::size_t textLen = std::strlen(from);
  const std::size_t n = std::strlen(toPicture);
  for (std::size_t i = 0; i < n; ++i) {
    const char letter = toPicture[i];
    // Which occurrence of this letter in the target picture is this one?
    int occurrence = 0;
    for (std::size_t k = 0; k < i; ++k)
      if (toPicture[k] == letter) ++occurrence;
    char out = letter;
    for (std::size_t k = 0; k < fromLen; ++k) {
      if (fromPicture[k] != letter) continue;
      if (occurrence-- == 0) {
        out = k < textLen ? from[k] : ' ';
        break;
      }
    }
    to[i] = out;
  }
  to[n] = '\0';
}
