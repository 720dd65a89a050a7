#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "xbase/CodePage.h"

namespace hub {

// What the library takes from the program around it instead of reading the
// machine itself: the code page, the organisation name, the clock. The host
// fills it once at start-up, before hub_init1; tests replace the clock.
struct Environment {
  // The program's ANSI code page: 936 switches texts and year rules to GBK.
  xb::CodePageId codePage = xb::CodePageId::Cp950;
  // Default of cus_str, in UTF-8; there is no built-in name.
  std::string organisationName;
  // Julian day number of today.
  std::function<std::int32_t()> today;
  // Seconds since the epoch; seeds the temporary-name draws.
  std::function<std::uint64_t()> now;
};

Environment& environment();
inline xb::CodePageId codePage() {
  return environment().codePage;
}
inline bool gbkMode() {
  return codePage() == xb::CodePageId::Cp936;
}

}  // namespace hub
