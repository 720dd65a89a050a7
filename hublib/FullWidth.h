#pragma once
#include <string>
#include <string_view>

#include "compat/Str4.h"

namespace hub {

// Half-width to full-width and back, for the 95 printable ASCII characters, in
// the program's code page. Double-byte characters are copied as they are.
std::string to_dup(std::string_view text);
std::string to_haf(std::string_view text);
// The same on the text without its trailing blanks, then cut (on a character
// boundary) or padded with blanks to the length of the input.
std::string to_dup1(std::string_view text);
std::string to_haf1(std::string_view text);

// A text in spaced full width: 12 -> "１ ２".
class Dword : public Str4large {
 public:
  void assignHalf(std::string_view text);
};

}  // namespace hub
