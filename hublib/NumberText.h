#pragma once
#include <string>
#include <string_view>

namespace hub {

// Thousands separators for a right-aligned number text with that many
// decimals (-1: up to the first "."). One place is added per separator
// position; a sign moves left with it. A text that is not a number becomes
// asterisks; one with "*" becomes "*". Nothing is rounded.
std::string pic_num(std::string_view number, int decimals);

// The value rounded to n decimals (negative n: tens, hundreds ...), halves
// away from zero. The middle argument is not used.
double round(double value, int unused, int n);

// The value in exactly `width` characters: 1 to 3 widths run on past their
// decimal range in base 36 (10 -> "A" in width 1, 100 -> "A0", 1000 -> "A00").
std::string y4itoa(long value, int width);

// Counts of integer characters (sign included, 0 for a whole part of 0) and of
// decimals (up to 8, trailing zeros not counted) of a value.
class GetDecLen00 {
 public:
  void assignVal(double value) { value_ = value; }
  void process();
  int decimals() const { return decimals_; }
  int integers() const { return integers_; }

 private:
  double value_ = 0.0;
  int decimals_ = 0;
  int integers_ = 0;
};

}  // namespace hub
