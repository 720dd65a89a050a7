/*
 * Builds printf-style message text and throws it as a DatabaseError.
 */
#include "dataset/DatabaseError.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace ds {

std::string formatMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring call uses up args, so the writing call needs its own copy; a negative length
  // gives an empty text.
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::vector<char> text(static_cast<std::size_t>(n > 0 ? n : 0) + 1);
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  return std::string(text.data(), static_cast<std::size_t>(n > 0 ? n : 0));
}

void databaseError(const std::string& message) {
  throw DatabaseError(message);
}

}  // namespace ds
