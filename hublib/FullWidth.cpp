/*
 * Converts text between ASCII and its double-byte full-width forms, using one lookup table per
 * code page. walk splits the text into single bytes and double-byte pairs and lets the caller's
 * two functions convert them, so a trail byte is not mistaken for an ASCII character. to_dup,
 * to_haf and Dword::assignHalf differ only in those functions, while fitted wraps the first two
 * for fields of fixed length.
 */
#include "hublib/FullWidth.h"

#include <array>
#include <map>

#include "hublib/Environment.h"
#include "xbase/CodePage.h"

namespace hub {

namespace {

// The full-width form of each printable ASCII byte, and the way back.
struct WidthTable {
  std::array<std::string, 128> full;
  std::map<std::string, char> half;
};

WidthTable buildTable(xb::CodePageId cp) {
  WidthTable t;
  for (int c = 0x20; c <= 0x7E; ++c) {
    // Full-width forms run parallel to ASCII: 'A' (0x41) gives 0xFF00 + 0x21 = U+FF21. The blank
    // is outside that row and takes the ideographic space U+3000.
    const char16_t wide = c == ' ' ? u'\u3000' : static_cast<char16_t>(0xFF00 + c - 0x20);
    t.full[c] = xb::codepage::fromUtf16(std::u16string_view(&wide, 1), cp);
  }
  if (cp == xb::CodePageId::Cp950) {
    // Big5 forms of our own for the characters the standard table lacks or
    // draws differently.
    static const std::pair<char, const char*> kBig5[] = {
        {'`', "\xA1\xAB"}, {'^', "\xC6\xD9"}, {'*', "\xC6\xE6"},  {'|', "\xA1\xFD"},
        {'[', "\xC6\xE4"}, {']', "\xC6\xE5"}, {'\'', "\xC8\xCF"}, {'"', "\xC8\xD0"}};
    for (const auto& [c, bytes] : kBig5) t.full[static_cast<unsigned char>(c)] = bytes;
  }
  // Built after the Big5 replacements, so that to_haf recognises the same bytes that to_dup
  // writes. A form that did not convert to two bytes is left out here and is passed over by fullOf
  // as well.
  for (int c = 0x20; c <= 0x7E; ++c) {
    if (t.full[c].size() == 2) t.half.emplace(t.full[c], static_cast<char>(c));
  }
  return t;
}

const WidthTable& table() {
  // Both tables are built once, on the first call; the code page mode is asked on each call, so a
  // later switch takes effect.
  static const WidthTable big5 = buildTable(xb::CodePageId::Cp950);
  static const WidthTable gbk = buildTable(xb::CodePageId::Cp936);
  return gbkMode() ? gbk : big5;
}

bool lead(char c) {
  return xb::codepage::isLeadByte(static_cast<unsigned char>(c));
}

// Converts character by character; `pair` gets each double-byte character.
template <typename Single, typename Pair>
std::string walk(std::string_view text, Single single, Pair pair) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // A lead byte at the very end has no partner and goes through as a single byte, which keeps
    // substr from yielding half a pair.
    if (lead(text[i]) && i + 1 < text.size()) {
      out += pair(text.substr(i, 2));
      i += 2;
    } else {
      out += single(text[i]);
      ++i;
    }
  }
  return out;
}

std::string fullOf(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u <= 0x7E && table().full[u].size() == 2) return table().full[u];
  return std::string(1, c);
}

// Trailing blanks off, at most 79 bytes converted, then back to the input's
// length.
template <typename Convert>
std::string fitted(std::string_view text, Convert convert) {
  // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0: the core is
  // empty and the result is all padding.
  std::string_view core = text.substr(0, text.find_last_not_of(' ') + 1);
  core = core.substr(0, xb::codepage::safePrefixLength(core, 79));
  std::string out = convert(core);
  // Widening doubles the bytes: "AB" plus one blank is 3 bytes long, its core becomes 4, the cut
  // leaves the 2 bytes of the first character, and one blank fills up to 3.
  out.resize(xb::codepage::safePrefixLength(out, text.size()));
  out.resize(text.size(), ' ');
  return out;
}

}  // namespace

std::string to_dup(std::string_view text) {
  return walk(text, fullOf, [](std::string_view pair) { return std::string(pair); });
}

std::string to_haf(std::string_view text) {
  return walk(
      text, [](char c) { return std::string(1, c); },
      [](std::string_view pair) {
        const auto& half = table().half;
        const auto it = half.find(std::string(pair));
        return it == half.end() ? std::string(pair) : std::string(1, it->second);
      });
}

std::string to_dup1(std::string_view text) {
  return fitted(text, to_dup);
}

std::string to_haf1(std::string_view text) {
  return fitted(text, to_haf);
}

void Dword::assignHalf(std::string_view text) {
  bool first = true;
  // Puts a blank before each character but the first, so "12" becomes 5 bytes: two pairs with a
  // blank between. The flag is shared by both callbacks, which keeps the spacing right in mixed
  // text.
  auto spaced = [&first](std::string form) {
    if (!first) form.insert(0, 1, ' ');
    first = false;
    return form;
  };
  const std::string spacedText = walk(
      text, [&](char c) { return spaced(fullOf(c)); },
      [&](std::string_view pair) { return spaced(std::string(pair)); });
  assign(spacedText.c_str());
}

}  // namespace hub
