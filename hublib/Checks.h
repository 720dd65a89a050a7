#pragma once
#include <string_view>

namespace hub {

// Identity number: a letter, 1 or 2, eight digits with a check digit.
// 0 valid, 1 invalid.
int chk_id(std::string_view id);
// Eight-digit number with its weighted check: 1 valid, -1 invalid.
int chk_pno(std::string_view number);
// "HH:MM" or "HH:MM:SS", 24:00 allowed: 0 valid, 1 invalid.
int chk_tim(std::string_view time);

}  // namespace hub
