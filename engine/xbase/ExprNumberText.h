#pragma once
#include <string>
#include <string_view>

// Numbers as text for STR(), VAL() and ROUND(), independent of the locale:
// "." is always the decimal point.
namespace xb::expr::number {

// Right-aligned in `width` bytes with `decimals` digits after the point,
// rounded half away from zero on the number's shortest decimal form (so
// 1.005 rounds to 1.01 as the user typed it). A number that does not fit
// gives `width` asterisks, as the old engines' STR() did.
void format(double value, int width, int decimals, std::string& out);

// Rounded half away from zero to `decimals` places (negative: tens, hundreds).
double round(double value, int decimals);

// The number at the start of text after leading blanks: sign, digits, point,
// digits. Stops at the first byte that does not fit; 0 when there is none.
double parsePrefix(std::string_view text);

}  // namespace xb::expr::number
