#pragma once
// A text as an xBase string literal. xBase has no escape inside a literal,
// so a text holding quotes is cut into pieces, each in the quote kind it
// does not contain, joined by "+": O'Neil gives "O'Neil".
#include <string>

namespace data {

std::string QuoteXbaseString(std::string text);

}  // namespace data
