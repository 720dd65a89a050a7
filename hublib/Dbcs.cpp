/*
 * Classifies the bytes of double-byte text and shifts a character that a cut would split. The
 * position checks go through charStart(), which walks from the beginning, because a second byte
 * can have the same value as a first byte and cannot be told apart on its own.
 */
#include "hublib/Dbcs.h"

#include "xbase/CodePage.h"

namespace hub {

namespace {

bool lead(char c) {
  return xb::codepage::isLeadByte(static_cast<unsigned char>(c));
}

// 0-based start of the character that holds the byte at pos.
std::size_t charStart(std::string_view text, std::size_t pos) {
  std::size_t i = 0;
  while (i < text.size()) {
    // A first byte at the very end has no partner and counts as one byte.
    const std::size_t len = lead(text[i]) && i + 1 < text.size() ? 2 : 1;
    if (pos < i + len) return i;
    i += len;
  }
  return i;
}

bool endsInUnpairedLead(std::string_view text) {
  if (text.empty()) return false;
  const std::size_t last = text.size() - 1;
  return charStart(text, last) == last && lead(text[last]);
}

}  // namespace

int chkDBCSstr(std::string_view text, int position) {
  if (text.empty()) return 1;
  if (position < 0 || static_cast<std::size_t>(position) >= text.size()) return 0;
  const auto pos = static_cast<std::size_t>(position);
  const std::size_t start = charStart(text, pos);
  if (start != pos) return 2;
  return lead(text[pos]) ? 1 : 0;
}

int chkSBCS(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (lead(text[i])) {
      if (i + 1 >= text.size()) return 1;
      i += 2;
    } else {
      if (text[i] != ' ') return 1;
      ++i;
    }
  }
  return 0;
}

void fixSpilChi(std::string& text, int n) {
  if (text.empty() || n < 2 || static_cast<std::size_t>(n) > text.size()) return;
  const auto at = static_cast<std::size_t>(n - 1);
  if (text[at] == ' ') return;
  if (chkDBCSstr(text, n - 1) != 2) return;
  // The blank goes in before the first byte. With n = 3, "a", a double-byte character and "b"
  // become "a", a blank and the whole character; the "b" drops off.
  text.insert(at - 1, 1, ' ');
  text.pop_back();
  // The dropped byte may have been the second half of the last character.
  if (endsInUnpairedLead(text)) text.back() = ' ';
}

}  // namespace hub
