#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace xb {

// The two ANSI code pages the system runs under. 950 is the default.
enum class CodePageId { Cp950 = 950, Cp936 = 936 };

// Conversions between Unicode and the code page's bytes, with the Windows
// mapping of Big5 user-defined characters to the private-use area.
// Unmappable characters become '?'. Stateless; safe to call from anywhere.
namespace codepage {

std::u16string toUtf16(std::string_view bytes, CodePageId cp);
// Decodes bytes into out, which has room for bytes.size() units (no text has
// more units than bytes), and answers the units written; kNeedsConverter,
// when a character is not one unit the quick way knows: toUtf16 then.
inline constexpr std::size_t kNeedsConverter = static_cast<std::size_t>(-1);
std::size_t decodeInto(std::string_view bytes, CodePageId cp, char16_t* out);
std::string fromUtf16(std::u16string_view text, CodePageId cp);
std::string toUtf8(std::string_view bytes, CodePageId cp);
std::string fromUtf8(std::string_view utf8, CodePageId cp);

// Lead bytes of double-byte characters are 0x81-0xFE in both code pages.
inline bool isLeadByte(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}

// Length in bytes of the longest prefix of at most maxBytes that does not
// cut a double-byte character.
std::size_t safePrefixLength(std::string_view bytes, std::size_t maxBytes);

// The code-page mark of a .DBF header (byte 29) and back; 0 = no mark.
unsigned char headerMark(CodePageId cp);
bool fromHeaderMark(unsigned char mark, CodePageId& cp);

}  // namespace codepage
}  // namespace xb
