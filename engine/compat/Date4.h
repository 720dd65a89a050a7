#pragma once
// Dates of the old engine's interface: "CCYYMMDD" texts (eight blanks for an
// empty date) and julian day numbers. Pictures lay dates out for people: C
// century, Y year, M month (three or more M: the English month name), D day;
// any other picture character stands as it is.
#include <algorithm>
#include <string>

#include "compat/Str4.h"

// Julian day of the date; 0 for an empty date, -1 for one that is no date.
long date4long(const char* date);
// Writes the eight characters of the date of that day (blanks for 0 or less);
// no terminator, as for a field.
void date4assign(char* date, long julian);
// Today's date by the local clock, eight characters.
void date4today(char* date);
// 1 Sunday ... 7 Saturday; 0 for an empty or invalid date.
int date4dow(const char* date);
// The date laid out by the picture, NUL-terminated (strlen(picture) + 1 bytes).
void date4format(const char* date, char* result, const char* picture);
// Reads a text written by the picture into eight characters "CCYYMMDD". A
// blank text gives a blank date; a two-digit year without a century is taken
// as 19YY; blanks among the digits count as zeros ("Jan  7 2010"). Digits that
// make no date (or a picture without a year) are kept, so that date4long
// answers -1 for them.
void date4init(char* date, const char* text, const char* picture);

class Date4 : public Str4 {
 public:
  Date4() { date4assign(buf_, 0); }
  explicit Date4(long julian) { assign(julian); }
  explicit Date4(const char* text, const char* picture = "CCYYMMDD") { assign(text, picture); }
  Date4(const Date4& o) : Str4() { std::copy(o.buf_, o.buf_ + sizeof buf_, buf_); }
  Date4& operator=(const Date4& o) {
    std::copy(o.buf_, o.buf_ + sizeof buf_, buf_);
    return *this;
  }

  void assign(long julian) {
    date4assign(buf_, julian);
    buf_[8] = '\0';
  }
  void assign(const char* text, const char* picture = "CCYYMMDD") {
    date4init(buf_, text, picture);
    buf_[8] = '\0';
  }
  void today() {
    date4today(buf_);
    buf_[8] = '\0';
  }
  int dow() const { return date4dow(buf_); }
  const char* format(const char* picture);

  operator long() override { return date4long(buf_); }
  unsigned long len() override { return 8; }
  char* ptr() override { return buf_; }
  const char* str() override { return buf_; }

 private:
  char buf_[9];
  std::string formatted_;
};
