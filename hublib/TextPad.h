#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace hub {

// Fixed-width text helpers. Texts are bytes in the program's code page;
// lengths count bytes. Results are returned by value.

std::string space(int count);   // count blanks
std::string space1(int count);  // count question marks
std::string replicate(std::string_view text, int count);

// Without trailing blanks, line feeds and carriage returns.
std::string trim(std::string_view text);
// Without leading blanks.
std::string ltrim(std::string_view text);
// Leading blanks moved to the end / trailing blanks moved to the front.
void l_adjust(std::string& text);
void r_adjust(std::string& text);

// count bytes from the 1-based position start.
std::string sub_str(std::string_view text, int start, int count);
// The text cut or padded with blanks to size - 1 bytes; never cut inside a
// double-byte character (the cut byte becomes a blank).
std::string u4ncpy1(std::string_view text, int size);
// All texts joined; no text gives one blank.
std::string add_str(std::initializer_list<std::string_view> texts);

// 1 when the text holds only blanks (or nothing), else 0. The overloads keep
// an unqualified call with a std::string from finding std::empty instead.
int empty(std::string_view text);
inline int empty(const std::string& text) {
  return empty(std::string_view(text));
}
inline int empty(const char* text) {
  return empty(std::string_view(text));
}
// Every blank becomes "0".
void zro_str(std::string& text);
// Blanks removed and as many "0" put in front.
void zro_spc(std::string& text);
// Each byte b becomes 159 - b, so that keys sort in reverse.
std::string descend(std::string_view text);
// Box-drawing control codes become "+", "|" and "-".
void turTabChar(std::string& text);

}  // namespace hub
