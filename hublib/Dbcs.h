#pragma once
#include <string>
#include <string_view>

namespace hub {

// Double-byte checks on Big5 / GBK text, walking by character from the start:
// a lead byte 0x81-0xFE takes the next byte whatever it is.

// Kind of the byte at the 0-based position: 0 single-byte character, 1 first
// byte of a double-byte character, 2 its second byte. An empty text gives 1.
int chkDBCSstr(std::string_view text, int position);

// 1 when the text holds a single-byte character other than a blank or ends in
// an unpaired first byte; 0 when it holds only double-byte characters and
// blanks.
int chkSBCS(std::string_view text);

// When a double-byte character occupies the 1-based positions n - 1 and n,
// moves it one place right behind a blank so that a cut after position n - 1
// does not split it. The length stays: the last byte drops off, and a first
// byte left unpaired at the end becomes a blank.
void fixSpilChi(std::string& text, int n);

}  // namespace hub
