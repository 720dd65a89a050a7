/*
 * Converts between numbers and decimal text for the numeric functions. format() and round() share
 * one digit routine, so a rounded number and its printed form follow the same rounding, while
 * parsePrefix() reads text without ever failing.
 */
#include "xbase/ExprNumberText.h"

#include <charconv>
#include <cmath>

#include "xbase/FieldCodec.h"

namespace xb::expr::number {

void format(double value, int width, int decimals, std::string& out) {
  char digits[fieldcodec::kFixedBuffer];
  const std::size_t length = fieldcodec::roundedFixed(value, decimals, digits);
  const auto w = static_cast<std::size_t>(width);
  // A length of 0 means no digits could be produced. Both cases fill the full width: 12345 in
  // width 3 gives "***".
  if (length == 0 || length > w) {
    out.assign(w, '*');
    return;
  }
  out.assign(w - length, ' ');
  out.append(digits, length);
}

double round(double value, int decimals) {
  if (decimals < 0) {
    // Rounds in units of the scale: 1250 to -2 places becomes 12.5, then 13, then 1300. The inner
    // call has 0 decimals, so it recurses once.
    const double scale = std::pow(10.0, -decimals);
    return round(value / scale, 0) * scale;
  }
  char digits[fieldcodec::kFixedBuffer];
  const std::size_t length = fieldcodec::roundedFixed(value, decimals, digits);
  if (length == 0) return value;
  double result = 0;
  std::from_chars(digits, digits + length, result, std::chars_format::fixed);
  return result;
}

double parsePrefix(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const std::size_t start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  double result = 0;
  if (i > start) {
    const std::string_view digits = text.substr(start, i - start);
    // A lone point has no digits and stays 0, while ".5" and "5." are both read.
    if (digits != ".")
      std::from_chars(digits.data(), digits.data() + digits.size(), result,
                      std::chars_format::fixed);
  }
  // Subtracting from 0.0 keeps "-0" from giving a negative zero.
  return negative ? 0.0 - result : result;
}

}  // namespace xb::expr::number
