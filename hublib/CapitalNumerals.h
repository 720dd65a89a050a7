#pragma once
#include <string>

namespace hub {

// The capital numeral of a digit 0 to 9; two blanks for any other number.
std::string tur_word(int digit);

// An amount of 0 to 9999999999999999 in capital numerals with position words,
// as written on receipts: 1005 -> 壹仟零伍, 100000000 -> 壹億. An amount outside
// that range gives an empty text.
std::string to_word(long long amount);

// A ROC year from 85 to 99 in Chinese numerals; six blanks for another year.
std::string chi_year(int year);

}  // namespace hub
