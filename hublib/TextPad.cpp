/*
 * Small byte-wise helpers that either return a new string or rearrange the given one in place. The
 * in-place ones keep the length of the text, so a fixed-width field stays aligned after them. Only
 * u4ncpy1 looks at character boundaries; sub_str cuts at any byte.
 */
#include "hublib/TextPad.h"

#include <algorithm>

#include "hublib/Globals.h"
#include "xbase/CodePage.h"

namespace hub {

std::string space(int count) {
  // A negative count converted to the string's unsigned size would ask for an enormous text, so it
  // is clamped to 0.
  return std::string(count > 0 ? count : 0, ' ');
}

std::string space1(int count) {
  return std::string(count > 0 ? count : 0, '?');
}

std::string replicate(std::string_view text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

std::string trim(std::string_view text) {
  // A trailing byte of a double-byte character is never one of these.
  const auto end = text.find_last_not_of(" \n\r");
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

std::string ltrim(std::string_view text) {
  const auto start = text.find_first_not_of(' ');
  return std::string(start == std::string_view::npos ? std::string_view() : text.substr(start));
}

void l_adjust(std::string& text) {
  // In a text without any other character the search gives npos; min brings that down to the size,
  // and the rotation then changes nothing.
  const auto lead = std::min(text.find_first_not_of(' '), text.size());
  std::rotate(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(lead), text.end());
}

void r_adjust(std::string& text) {
  const auto last = text.find_last_not_of(' ');
  const std::size_t trail = last == std::string::npos ? text.size() : text.size() - last - 1;
  // Rotating through reverse iterators moves the end to the front: "ab  " has trail 2 and becomes
  // "  ab".
  std::rotate(text.rbegin(), text.rbegin() + static_cast<std::ptrdiff_t>(trail), text.rend());
}

std::string sub_str(std::string_view text, int start, int count) {
  // A start outside the text gives an empty result; a count reaching past the end is clipped by
  // substr, so ("abc", 2, 9) gives "bc".
  if (start < 1 || count <= 0 || static_cast<std::size_t>(start) > text.size()) return {};
  return std::string(
      text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}

std::string u4ncpy1(std::string_view text, int size) {
  // The size includes one byte for a terminator, as with a C buffer: size 6 gives exactly 5 bytes,
  // and size 1 or less gives none.
  if (size <= 1) return {};
  const std::size_t width = static_cast<std::size_t>(size - 1);
  std::string out(text.substr(0, xb::codepage::safePrefixLength(text, width)));
  out.resize(width, ' ');
  return out;
}

std::string add_str(std::initializer_list<std::string_view> texts) {
  if (texts.size() == 0) return " ";
  std::string out;
  for (std::string_view t : texts) out += t;
  // The length is only reported; the joined text is not shortened.
  if (out.size() >= 255) reportCheck("P0str1", __LINE__, "strlen(str1) >= 255");
  return out;
}

int empty(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos ? 1 : 0;
}

void zro_str(std::string& text) {
  std::replace(text.begin(), text.end(), ' ', '0');
}

void zro_spc(std::string& text) {
  // The blanks have to be counted before they are erased, as their number decides how many zeros
  // go in front: "1 2 " becomes "0012".
  const auto blanks = static_cast<std::size_t>(std::count(text.begin(), text.end(), ' '));
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  text.insert(0, blanks, '0');
}

std::string descend(std::string_view text) {
  std::string out(text);
  // "A" (65) becomes 94 and "B" (66) becomes 93. Bytes above 159 wrap around: 160 becomes 255.
  // Applying it twice restores the text.
  for (char& c : out) c = static_cast<char>((159 - static_cast<unsigned char>(c)) & 0xFF);
  return out;
}

void turTabChar(std::string& text) {
  for (char& c : text) {
    switch (c) {
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
      case 14:
      case 15:
      case 20:
        c = '+';
        break;
      case 19:
        c = '|';
        break;
      case 21:
        c = '-';
        break;
      default:
        break;
    }
  }
}

}  // namespace hub
