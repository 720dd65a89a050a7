#include "xbase/ExprNumberText.h"

#include <charconv>
#include <cmath>

namespace xb::expr::number {
namespace {

// The magnitude as plain decimal digits (shortest form that reads back to
// the same double), rounded to `decimals` places; false for inf/nan.
bool roundedDigits(double value, int decimals, std::string& whole, std::string& fraction) {
  if (!std::isfinite(value)) return false;
  char buf[512];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  if (r.ec != std::errc()) return false;
  const std::string_view text(buf, r.ptr - buf);
  const std::size_t point = text.find('.');
  whole.assign(text.substr(0, point));
  fraction.assign(point == std::string_view::npos ? std::string_view() : text.substr(point + 1));
  const bool up = static_cast<int>(fraction.size()) > decimals && fraction[decimals] >= '5';
  fraction.resize(decimals, '0');
  if (up) {
    // Carry through the fraction, then the whole part.
    int i = decimals - 1;
    for (; i >= 0 && fraction[i] == '9'; --i) fraction[i] = '0';
    if (i >= 0) {
      ++fraction[i];
    } else {
      int j = static_cast<int>(whole.size()) - 1;
      for (; j >= 0 && whole[j] == '9'; --j) whole[j] = '0';
      if (j >= 0)
        ++whole[j];
      else
        whole.insert(whole.begin(), '1');
    }
  }
  return true;
}

bool allZero(const std::string& digits) {
  return digits.find_first_not_of('0') == std::string::npos;
}

}  // namespace

void format(double value, int width, int decimals, std::string& out) {
  std::string whole, fraction;
  out.clear();
  if (!roundedDigits(value, decimals, whole, fraction)) {
    out.assign(width, '*');
    return;
  }
  if (value < 0 && !(allZero(whole) && allZero(fraction))) out += '-';  // never "-0"
  out += whole;
  if (decimals > 0) {
    out += '.';
    out += fraction;
  }
  if (static_cast<int>(out.size()) > width) {
    out.assign(width, '*');
    return;
  }
  out.insert(0, width - out.size(), ' ');
}

double round(double value, int decimals) {
  if (decimals < 0) {
    const double scale = std::pow(10.0, -decimals);
    return round(value / scale, 0) * scale;
  }
  std::string whole, fraction;
  if (!roundedDigits(value, decimals, whole, fraction)) return value;
  const std::string text = whole + "." + fraction;
  double result = 0;
  std::from_chars(text.data(), text.data() + text.size(), result, std::chars_format::fixed);
  return value < 0 ? 0.0 - result : result;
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
    if (digits != ".")
      std::from_chars(digits.data(), digits.data() + digits.size(), result,
                      std::chars_format::fixed);
  }
  return negative ? 0.0 - result : result;
}

}  // namespace xb::expr::number
