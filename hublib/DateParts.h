#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace hub::dateparts {

// Helpers shared by the date routines.

// Digits with leading blanks allowed; -1 when there are none or anything else
// follows.
int number(std::string_view text);
// Day number of a date, or -1 when the date does not exist.
std::int32_t dayNumber(int year, int month, int day);
// "CCYYMMDD" of the parts (not checked).
std::string ccyymmdd(int year, int month, int day);
// The Gregorian year of a two-digit ROC year. Years before ROC 1 count back
// from 1912 (before year 1 is 1911); with the hundred flag the year is
// 100 + YY. Under the GBK rule the short year counts from 2000 both ways.
int gregorianYear(int yy, bool before, bool hundred, bool gbkRule);

}  // namespace hub::dateparts
