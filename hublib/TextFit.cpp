/*
 * Both classes collect text first and change it only in process(). mixStr00 keeps source and
 * result apart, so getStr() shows new text or a new width only after the next process(), and
 * resStr() empties the source alone.
 */
#include "hublib/TextFit.h"

#include "hublib/Dbcs.h"
#include "hublib/Globals.h"
#include "hublib/TextPad.h"
#include "xbase/CodePage.h"

namespace hub {

namespace {
constexpr int kFitMax = 80;
}

void mixStr00::addStr(std::string_view text) {
  source_ += trim(text);
}

void mixStr00::process() {
  std::string_view source = source_;
  if (source.size() > kFitMax) {
    reportCheck("P0mixstr", __LINE__, "len1 > 80");
    source = source.substr(0, xb::codepage::safePrefixLength(source, kFitMax));
  }
  int width = width_;
  if (width > kFitMax) {
    reportCheck("P0mixstr", __LINE__, "len > 80");
    width = kFitMax;
  }
  // A negative width would turn into a huge count in the cast below and return all 80 bytes.
  if (width < 0) width = 0;
  std::string work(kFitMax, ' ');
  work.replace(0, source.size(), source);
  fixSpilChi(work, width + 1);
  result_ = work.substr(0, static_cast<std::size_t>(width));
}

void CenterStr::assign(std::string_view text) {
  text_.assign(text.substr(0, xb::codepage::safePrefixLength(text, kFitMax - 1)));
}

void CenterStr::process() {
  const auto first = text_.find_first_not_of(' ');
  // A text of blanks only, or an empty one, is left as it is.
  if (first == std::string::npos) return;
  const auto last = text_.find_last_not_of(' ');
  const std::string core = text_.substr(first, last - first + 1);
  std::string out(text_.size(), ' ');
  // In "ab   " the core has 2 of 5 bytes and goes to (5 - 2) / 2 = 1, giving " ab  "; an odd blank
  // falls to the right.
  out.replace((text_.size() - core.size()) / 2, core.size(), core);
  text_ = out;
}

}  // namespace hub
