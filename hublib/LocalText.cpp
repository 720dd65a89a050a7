/*
 * Picks the wording for the current code page and converts it from UTF-8.
 */
#include "hublib/LocalText.h"

#include "hublib/Environment.h"

namespace hub {

std::string localText(std::string_view text, std::string_view gbkTwin) {
  if (gbkMode() && !gbkTwin.empty()) return xb::codepage::fromUtf8(gbkTwin, codePage());
  return xb::codepage::fromUtf8(text, codePage());
}

}  // namespace hub
