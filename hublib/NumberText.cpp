/*
 * Formats, rounds and measures numbers for fields of fixed width. pic_num works on finished text
 * and only inserts separators, y4itoa packs values beyond the decimal range into base-36 digits,
 * and GetDecLen00 counts the characters a value needs by printing it. The GetDecLen00 results are
 * valid after process has run on the assigned value.
 */
#include "hublib/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hub {

namespace {

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal number from the first to the last byte: leading blanks, a sign,
// digits with at most one point. Trailing blanks end the reading early.
bool wholeNumber(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    if (digit(t[i])) {
      digits = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // A sign or a point alone, without a digit, is not a number.
  return digits;
}

std::string base36(long value) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (value == 0) return "0";
  std::string out;
  // Digits are put in front, lowest first. The loop does not run for a negative value, which
  // y4itoa handles before coming here.
  for (long v = value; v > 0; v /= 36) out.insert(out.begin(), kDigits[v % 36]);
  return out;
}

// Exactly width characters: leading zeros, or the first characters.
std::string fit(std::string text, int width) {
  const auto w = static_cast<std::size_t>(width);
  // 7 in width 3 becomes "007"; a longer text keeps its beginning, so -123 in width 3 becomes
  // "-12".
  if (text.size() < w) text.insert(0, w - text.size(), '0');
  text.resize(w);
  return text;
}

}  // namespace

std::string pic_num(std::string_view number, int decimals) {
  std::string s(number);
  if (s.find('*') != std::string::npos) return "*";
  const long n = static_cast<long>(s.size());
  long intEnd;
  if (decimals < 0) {
    const auto p = s.find('.');
    intEnd = p == std::string::npos ? n : static_cast<long>(p);
  } else if (decimals == 0) {
    intEnd = n;  // no point: the integer part is the whole text
  } else {
    // The text must carry its decimals in full: "1234.56" with 2 has 7 characters, so the integer
    // part ends at 7 - 2 - 1 = 4. A text too short for its decimals gives 0 and gets no
    // separators.
    intEnd = std::max(0L, n - decimals - 1);
  }
  if (s.find_first_not_of(' ') == std::string::npos) {
    // A blank field keeps its blanks and shows just the point in its usual place.
    if (intEnd < n) s[static_cast<std::size_t>(intEnd)] = '.';
  } else if (!wholeNumber(s)) {
    s.assign(static_cast<std::size_t>(n), '*');
    if (intEnd > 0 && intEnd < n) s[static_cast<std::size_t>(intEnd)] = '.';
  }
  int count = 0;
  // Runs from right to left, so an insertion does not shift the places still to come. In "1234.56"
  // the third step is at position 1 and gives "1,234.56".
  for (long pos = intEnd - 1; pos >= 1; --pos) {
    if (++count % 3 != 0) continue;
    const auto p = static_cast<std::size_t>(pos);
    const char before = s[p - 1];
    // A comma must not follow a sign directly: "-123.45" becomes " -123.45", one place longer like
    // any other text with a separator position.
    if (before == '-' || before == '+') {
      s.insert(p, 1, before);
      s[p - 1] = ' ';
    } else {
      s.insert(p, 1, before == ' ' ? ' ' : ',');
    }
  }
  return s;
}

double round(double value, int, int n) {
  // With n = -2 the scale is 0.01: 1250 becomes 12.5, rounds to 13 and returns as 1300.
  const double scale = std::pow(10.0, n);
  // The relative allowance keeps 1.005 at 100.5 hundredths despite binary
  // floats (it is stored as 1.00499999...).
  const double scaled = std::fabs(value) * scale;
  const double whole = std::floor(scaled + 0.5 + scaled * 1e-12);
  // Rounding worked on the magnitude, so the sign comes back here and -2.5 goes to -3.
  return std::copysign(whole / scale, value);
}

std::string y4itoa(long value, int width) {
  if (width <= 0) return {};
  if (value < 0) return fit(std::to_string(value), width);
  switch (width) {
    case 1:
      return value <= 9 ? std::to_string(value) : base36(value).substr(0, 1);
    case 2:
      if (value < 100) return fit(std::to_string(value), 2);
      // The shift by 260 takes 100 to 360, which is 10 * 36 and so "A0"; 359 becomes 619, or "H7".
      return fit(base36(value < 360 ? value + 260 : value), 2);
    case 3:
      if (value < 1000) return fit(std::to_string(value), 3);
      // Likewise 1000 + 11960 = 12960 = 10 * 36 * 36, the first three-digit value that begins with
      // a letter.
      return fit(base36(value <= 12959 ? value + 11960 : value), 3);
    default:
      return fit(std::to_string(value), width);
  }
}

void GetDecLen00::process() {
  const double whole = std::trunc(value_);
  if (whole == 0.0) {
    integers_ = 0;
  } else {
    char buf[64];
    // snprintf returns the full length even when the text does not fit into buf, so very large
    // values are still counted correctly.
    integers_ = std::snprintf(buf, sizeof buf, "%.0f", whole);
  }
  char frac[32];
  std::snprintf(frac, sizeof frac, "%.8f", std::fabs(value_ - whole));
  // Skips "0." and keeps the eight decimals: -12.5 leaves "50000000", trimmed to "5", and so
  // counts 3 integer characters and 1 decimal.
  std::string_view digits = std::string_view(frac).substr(2, 8);
  while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
  decimals_ = static_cast<int>(digits.size());
}

}  // namespace hub
