#pragma once
#include <string>
#include <string_view>

namespace hub {

// The library's own texts are kept in UTF-8 in the source. This gives the
// bytes of the program's code page: the GBK twin under code page 936 when the
// text has one, else the text itself converted.
std::string localText(std::string_view text, std::string_view gbkTwin = {});

}  // namespace hub
