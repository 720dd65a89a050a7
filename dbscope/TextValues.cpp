/*
 * Turns the bytes of a text column straight into a field value when they have a plain form, and
 * refuses the rest so that the caller can take the text route. SetPlainValue trims blanks, picks a
 * check by the field's type and stores the value only after the check has passed, so a refusal
 * leaves the field as it was. The checks look at the characters before they convert, since
 * from_chars alone would also take an exponent.
 */
#include "TextValues.h"

#include <QDate>
#include <charconv>
#include <cstdint>

namespace dbscope {

namespace {

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// Empty text is refused, which is what makes plainDouble turn down "-", ".5" and "5.".
bool digits(std::string_view s) {
  for (char c : s)
    if (!digit(c)) return false;
  return !s.empty();
}

// A number of up to 20 characters cannot overflow or underflow a double,
// and the parse rounds as the text's reading does: to the nearest.
bool plainDouble(std::string_view s, double& out) {
  const std::string_view whole = s.substr(s.starts_with('-') ? 1 : 0);
  const std::size_t point = whole.find('.');
  if (s.size() > 20 || !digits(whole.substr(0, point)) ||
      (point != std::string_view::npos && !digits(whole.substr(point + 1))))
    return false;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  return error == std::errc() && end == s.data() + s.size();
}

bool plainInteger(std::string_view s, std::int32_t& out) {
  const std::string_view whole = s.substr(s.starts_with('-') ? 1 : 0);
  // Nine digits reach at most 999999999, below the 2147483647 an int32 holds; the sign is not
  // counted.
  if (whole.size() > 9 || !digits(whole)) return false;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
  return error == std::errc() && end == s.data() + s.size();
}

// Expects digits only, few enough for an int: "2024" runs through 2, 20, 202, 2024.
int number(std::string_view s) {
  int n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

// "yyyy-MM-dd" or "yyyyMMdd" of a day that exists.
bool plainDate(std::string_view s, QDate& out) {
  std::string_view y, m, d;
  // The length is tested first, so that s[4] and s[7] exist.
  if (s.size() == 10 && s[4] == '-' && s[7] == '-') {
    y = s.substr(0, 4), m = s.substr(5, 2), d = s.substr(8, 2);
  } else if (s.size() == 8) {
    y = s.substr(0, 4), m = s.substr(4, 2), d = s.substr(6, 2);
  } else {
    return false;
  }
  if (!digits(y) || !digits(m) || !digits(d)) return false;
  out = QDate(number(y), number(m), number(d));
  // Digits alone are not enough: "2023-02-29" gets this far and fails here.
  return out.isValid();
}

}  // namespace

bool SetPlainValue(ds::Field& field, std::string_view bytes) {
  while (!bytes.empty() && bytes.front() == ' ') bytes.remove_prefix(1);
  while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  ds::FieldValue value;
  switch (field.DataType()) {
    case ds::FieldType::Float:
    case ds::FieldType::Currency: {
      double n = 0;
      if (!bytes.empty() && !plainDouble(bytes, n)) return false;
      if (!bytes.empty()) value = n;
      break;
    }
    case ds::FieldType::Smallint:
    case ds::FieldType::Integer: {
      std::int32_t n = 0;
      if (!bytes.empty() && !plainInteger(bytes, n)) return false;
      if (!bytes.empty()) value = n;
      break;
    }
    case ds::FieldType::Date: {
      QDate day;
      if (!bytes.empty() && !plainDate(bytes, day)) return false;
      if (!bytes.empty()) value = ds::DateValue{ds::julianFromDate(day)};
      break;
    }
    default:
      return false;
  }
  field.SetValue(value);
  return true;
}

}  // namespace dbscope
