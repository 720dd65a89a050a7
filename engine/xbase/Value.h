#pragma once
#include <cstdint>
#include <string>

namespace xb {

// A typed value as fields give it to expressions and expressions give it to
// keys. Character data stays bytes in the table's code page.
struct Value {
  enum class Type : char {
    Character = 'C',  // text: bytes (code page, or UTF-16LE when wide)
    Numeric = 'N',    // number
    Date = 'D',       // text "CCYYMMDD" (8 blanks when empty) and julian day (0 when empty)
    DateTime = 'T',   // julian day and milliseconds
    Logical = 'L',    // truth
  };

  Type type = Type::Character;
  std::string text;        // Character bytes; Date as "CCYYMMDD"
  double number = 0.0;     // Numeric
  bool truth = false;      // Logical
  std::int32_t julian = 0; // Date, DateTime
  std::int32_t millis = 0; // DateTime
  bool wide = false;       // Character held as UTF-16LE (a W field)
  bool isNull = false;     // a nullable field that holds NULL

  static Value character(std::string bytes, bool wide = false) {
    Value v;
    v.type = Type::Character;
    v.text = std::move(bytes);
    v.wide = wide;
    return v;
  }
  static Value numeric(double n) {
    Value v;
    v.type = Type::Numeric;
    v.number = n;
    return v;
  }
  static Value logical(bool b) {
    Value v;
    v.type = Type::Logical;
    v.truth = b;
    return v;
  }
  // Date from "CCYYMMDD" text and its julian day (0 for a blank date).
  static Value date(std::string ccyymmdd, std::int32_t julianDay) {
    Value v;
    v.type = Type::Date;
    v.text = std::move(ccyymmdd);
    v.julian = julianDay;
    return v;
  }
  static Value dateTime(std::int32_t julianDay, std::int32_t ms) {
    Value v;
    v.type = Type::DateTime;
    v.julian = julianDay;
    v.millis = ms;
    return v;
  }
};

}  // namespace xb
