/*
 * Every assign method stores the ROC year and month as text and passes the Gregorian year to
 * compute(), which fills all four results together. They are therefore either all dates or all
 * eight blanks.
 */
#include "hublib/YmLast.h"

#include <cstdio>

#include "hublib/Cdate.h"
#include "hublib/DateParts.h"
#include "xbase/Date.h"

namespace hub {

namespace dp = dateparts;

void YmLast::assignYear(std::string_view rocYear, int flag) {
  cAssign(rocYear, flag == 1 ? "01" : "12");
}

void YmLast::cAssign(std::string_view rocYear, std::string_view month) {
  rocYear_ = rocYear;
  month_ = month;
  const int yy = dp::number(rocYear);
  // ROC year 95 is 95 + 1911 = 2006; an unreadable year is passed on as -1, which gives blanks.
  compute(yy < 0 ? -1 : yy + 1911);
}

void YmLast::cAssignDate(std::string_view rocDate) {
  cAssign(rocDate.substr(0, 2), rocDate.size() >= 5 ? rocDate.substr(3, 2) : "");
}

void YmLast::assignDate(std::string_view ccyymmdd) {
  const int y = ccyymmdd.size() >= 6 ? dp::number(ccyymmdd.substr(0, 4)) : -1;
  char roc[16];
  // Only the two-digit text loses the century: 2011 gives "00", while compute() still receives
  // 2011.
  std::snprintf(roc, sizeof roc, "%02d", (y - 1911) % 100);
  rocYear_ = roc;
  month_ = ccyymmdd.size() >= 6 ? ccyymmdd.substr(4, 2) : "";
  compute(y);
}

void YmLast::compute(int gregorianYear) {
  const int m = dp::number(month_);
  if (gregorianYear < 0 || dp::dayNumber(gregorianYear, m, 1) < 0) {
    cLast_ = std::string(8, ' ');
    cOne_ = std::string(8, ' ');
    last_ = std::string(8, ' ');
    one_ = std::string(8, ' ');
    return;
  }
  // From the 27th, day by day until the month changes.
  int day = 27;
  while (dp::dayNumber(gregorianYear, m, day + 1) >= 0) ++day;
  last_ = dp::ccyymmdd(gregorianYear, m, day);
  Cdate lastDay(last_.c_str());
  cLast_ = lastDay.cFormat();
  cOne_ = rocYear_ + "/" + month_ + "/01";
  one_ = last_.substr(0, 6) + "01";
}

}  // namespace hub
