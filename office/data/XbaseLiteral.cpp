/*
 * Cuts the text from the left into pieces, each running up to the first quote of the kind that
 * will enclose it.
 */
#include "data/XbaseLiteral.h"

namespace data {

std::string QuoteXbaseString(std::string text) {
  std::string result;
  for (auto single = text.find('\''); single != std::string::npos; single = text.find('\'')) {
    const auto dbl = text.find('"');
    if (dbl == std::string::npos || single < dbl) {
      // For a'b"c the double-quoted piece is a'b, and "c follows in single quotes.
      const std::string piece = text.substr(0, dbl);
      result += "+\"" + piece + "\"";
      text.erase(0, piece.size());
    } else {
      result += "+'" + text.substr(0, single) + "'";
      text.erase(0, single);
    }
  }
  if (!text.empty()) result += "+'" + text + "'";
  if (!result.empty()) result.erase(0, 1);
  return result.empty() ? "''" : result;
}

}  // namespace data
