#pragma once
#include <string>
#include <string_view>

namespace hub {

// Checks of typed dates: 0 blank, 1 valid, -1 invalid.
int chk_eday(std::string_view text);             // "CCYY/MM/DD"
int chk_day(int before, std::string_view text);  // "YY/MM/DD"
int chk_day3(std::string_view text);             // "YYY/MM/DD"

// "MM/DD/CCYY" to ROC "YY/MM/DD" (eight blanks for a blank date).
std::string tra_day1(std::string_view mdy);
// ROC "YY/MM/DD" to "MM/DD/CCYY".
std::string tra_mdy1(int before, std::string_view roc);
// Day number of a ROC date: 0 for a blank one, -1 for one that does not exist.
double days(int before, std::string_view roc);
// ROC "YY/MM/DD" of a day number.
std::string to_date(double dayNumber);
// 1 + whole periods of 365 days from the ROC date to today; 0 for a blank date.
int get_age(std::string_view roc);
// 0 Sunday to 6 Saturday.
int get_wek(std::string_view roc);

}  // namespace hub
