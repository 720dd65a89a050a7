/*
 * Small conversions without state, used to take dates apart and put them together; failure is
 * reported as -1 by the two functions that check their input.
 */
#include "hublib/DateParts.h"

#include <cstdio>

#include "xbase/Date.h"

namespace hub::dateparts {

int number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return -1;
  int v = 0;
  for (; i < text.size(); ++i) {
    // Testing v before the multiplication keeps it within int: nine digits still pass, a tenth
    // gives -1.
    if (text[i] < '0' || text[i] > '9' || v > 99999999) return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

std::int32_t dayNumber(int year, int month, int day) {
  if (!xb::date::validYmd(year, month, day)) return -1;
  return xb::date::julianFromYmd(year, month, day);
}

std::string ccyymmdd(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  return buf;
}

int gregorianYear(int yy, bool before, bool hundred, bool gbkRule) {
  // The hundred flag has no effect here: 5 gives 2005, or 1995 with before.
  if (gbkRule) return before ? 2000 - yy : 2000 + yy;
  if (before) return 1912 - yy;
  return hundred ? yy + 2011 : yy + 1911;
}

}  // namespace hub::dateparts
