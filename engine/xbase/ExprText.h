#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Byte routines on code-page text for the expression functions. They walk by
// character: a lead byte (0x81-0xFE) takes the next byte whatever it is, so a
// trail byte that looks like a letter or a backslash is never touched alone.
namespace xb::expr::text {

inline constexpr std::size_t npos = std::string_view::npos;

// Upper/lower case of single-byte ASCII letters only.
void upperAscii(std::string& s);
void lowerAscii(std::string& s);

// Offset of the first occurrence of needle that starts on a character
// boundary of hay; npos when there is none or needle is empty.
std::size_t find(std::string_view hay, std::string_view needle);

// The comparison of '=' and the ordering operators: the right side decides
// how far to compare. An empty right side equals anything; a left side
// shorter than the right is compared as if padded with blanks. Bytes are
// unsigned. Answers <0, 0, >0.
int compareNonExact(std::string_view left, std::string_view right);

std::string_view trimRight(std::string_view s);  // without trailing blanks
std::string_view trimLeft(std::string_view s);   // without leading blanks

}  // namespace xb::expr::text
