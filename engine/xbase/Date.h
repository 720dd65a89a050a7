#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace xb::date {

// Julian day numbers (day 0 = 1 January 4713 BC, proleptic Gregorian after
// 1582) and the "CCYYMMDD" text of D fields.
std::int32_t julianFromYmd(int year, int month, int day);
void ymdFromJulian(std::int32_t julian, int& year, int& month, int& day);
// 0 for a blank or invalid text.
std::int32_t julianFromText(std::string_view ccyymmdd);
// Eight blanks for 0 (or less).
std::string textFromJulian(std::int32_t julian);
bool validYmd(int year, int month, int day);
// 1 = Sunday ... 7 = Saturday; 0 for a blank date.
int dayOfWeek(std::int32_t julian);

}  // namespace xb::date
