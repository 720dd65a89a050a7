/*
 * Converts between the stored CCYYMMDD text and the short year forms. The reading methods work out
 * a four-digit year, rebuild the eight digits and hand them to Date4::assign; the writing methods
 * take the date apart again through ptr(). The flags are shared state: traDay() sets them from the
 * date, and traDax() uses before_ and hundred_ to resolve a two-digit year. A caller who keeps
 * only the YY/MM/DD text must therefore keep those two flags with it.
 */
#include "hublib/Cdate.h"

#include <algorithm>
#include <cstdio>

#include "compat/Util4.h"
#include "hublib/DateParts.h"
#include "hublib/Environment.h"
#include "hublib/LocalText.h"
#include "hublib/NumberText.h"

namespace hub {

namespace dp = dateparts;

namespace {

std::string digits(int v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d", width, v);
  return buf;
}

// A blank date, or one whose day was never typed, shows as blanks.
bool blankOrNoDay(const char* d) {
  return d[0] == ' ' || std::string_view(d + 6, 2) == "00";
}

}  // namespace

int Cdate::year() {
  // A blank date gives -1, because number() finds no digit in it.
  return dp::number(std::string_view(ptr(), 4));
}

// Writes year and "MMDD" as the date.
void Cdate::store(int year, std::string_view monthDay) {
  // The new string is complete before the assignment, so monthDay may be a view into this date's
  // own text, as it is in eAssign().
  const std::string text = digits(year, 4) + std::string(monthDay);
  Date4::assign(text.c_str(), "CCYYMMDD");
}

void Cdate::eAssign(const char* text, const char* picture, int century) {
  Date4::assign(text, picture);
  if (ptr()[0] == ' ') return;
  int y = year();
  // With the century flag 1905 becomes 2005, while 2013 stays as it is.
  if (century && y < 2000) {
    y = 2000 + y % 100;
    millennium_ = 1;
  } else {
    millennium_ = y >= 2000;
  }
  store(y, std::string_view(ptr() + 4, 4));
}

void Cdate::eAssignPic(const char* text) {
  eAssign(text, "CCYY/MM/DD", 0);
}

void Cdate::cAssignPic3(const char* text) {
  const std::string_view t(text);
  const int yyy = dp::number(t.substr(0, 3));
  // The length is tested before substr(4) and substr(7), which could throw on a short text.
  // "113/02/29" gives 113 + 1911 = 2024.
  if (t.substr(0, 3) == "   " || yyy < 0 || t.size() < 9) {
    Date4::assign(0L);
    return;
  }
  store(yyy + 1911, std::string(t.substr(4, 2)) + std::string(t.substr(7, 2)));
}

void Cdate::cAssign(const char* text, int hundred, int before) {
  // Both flags must be set before traDax() runs, since it chooses the year rule by them.
  hundred_ = hundred;
  before_ = before;
  if (std::string_view(text).substr(0, 2) == "  ") {
    Date4::assign(0L);
    return;
  }
  Date4::assign(traDax(text).c_str(), "CCYYMMDD");
}

std::string Cdate::traDay() {
  if (blankOrNoDay(ptr())) return std::string(8, ' ');
  const int y = year();
  millennium_ = y > 1999;
  // Outside GBK mode 2024 gives 113, so hundred_ is set and 13 is shown; 1910 gives -1, so before_
  // is set and 1912 - 1910 = 2 is shown.
  int shortYear = y - (gbkMode() ? 2000 : 1911);
  if (shortYear < 0) {
    before_ = 1;
    hundred_ = 0;
    // ROC years count back from 1912: 1911 is before-year 1. Under code page
    // 936 the count starts at 2000.
    shortYear = gbkMode() ? -shortYear : 1912 - y;
  } else {
    before_ = 0;
    hundred_ = shortYear >= 100;
    if (hundred_) shortYear -= 100;
  }
  const std::string_view d(ptr(), 8);
  return digits(shortYear % 100, 2) + "/" + std::string(d.substr(4, 2)) + "/" +
         std::string(d.substr(6, 2));
}

std::string Cdate::traDay3() {
  if (blankOrNoDay(ptr())) return std::string(9, ' ');
  const std::string_view d(ptr(), 8);
  return digits(year() - 1911, 3) + "/" + std::string(d.substr(4, 2)) + "/" +
         std::string(d.substr(6, 2));
}

std::string Cdate::traDax(std::string_view roc) {
  if (roc.size() < 8 || roc[0] == ' ') return std::string(8, ' ');
  const int yy = dp::number(roc.substr(0, 2));
  if (yy < 0) return std::string(8, ' ');
  // Outside GBK mode the two flags exclude each other, and before_ wins.
  if (before_ && !gbkMode()) hundred_ = 0;
  const int y = dp::gregorianYear(yy, before_, hundred_, gbkMode());
  millennium_ = y > 1999;
  return digits(y, 4) + std::string(roc.substr(3, 2)) + std::string(roc.substr(6, 2));
}

std::string Cdate::cFormat() {
  return traDay();
}

std::string Cdate::cFormat3() {
  return traDay3();
}

std::string Cdate::cFormat(const char* picture) {
  std::string source = traDay3();
  const int y = year();
  // Each branch adds a tenth character, so that the source lines up with CYY/MM/DDA. Blanks are
  // tested first because a blank date has no usable year.
  if (source[0] == ' ') {
    source += ' ';
  } else if (y < 1991) {
    source += '!';
  } else {
    // Outside GBK mode the count wraps after 36 years: 1991 and 2027 both give 0.
    source += y4itoa(gbkMode() ? y - 1991 : (y - 1991) % 36, 1);
  }
  std::string out(std::string_view(picture).size() + 1, '\0');
  c4encode(out.data(), source.c_str(), picture, "CYY/MM/DDA");
  out.resize(std::min<std::size_t>(8, out.size() - 1));
  return out;
}

std::string Cdate::getWek() {
  static const char* const kDays[] = {"日", "一", "二", "三", "四", "五", "六"};
  const int d = dow();
  return d >= 1 && d <= 7 ? localText(kDays[d - 1]) : "  ";
}

}  // namespace hub
