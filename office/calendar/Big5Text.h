#pragma once

#include <string>
#include <string_view>

namespace cal {

// UTF-8 to Big5 (code page 950); a character without a code becomes '?', as
// the Windows conversion does.
std::string ToBig5(std::string_view utf8);

}  // namespace cal
