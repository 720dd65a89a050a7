// ~h.tmp and ~c2.tmp: holidays, festivals and notes on the year.

#include "calendar/AlmanacFiles.h"
#include "calendar/AlmanacSupport.h"
#include "calendar/CalendarNames.h"

namespace cal::almanac {

namespace {

constexpr int kHolidayLabel = 40;
constexpr int kFestivalLabel = 23;
constexpr int kSunday = 0;
constexpr int kMonday = 1;
constexpr int kFriday = 5;
constexpr int kSaturday = 6;

std::string DatedLine(const std::string& label, Real day) {
  return label + FullDate(JulianToDate(day)) + " " + WeekdayName(day) + kLineEnd;
}

// The n-th weekday of a month, stepping from the last day of the month before.
Real NthWeekday(int year, int month, int weekday, int n) {
  // Starting a day early lets the loop test the 1st itself. In a month that opens on a Wednesday,
  // the first Sunday is the 5th, and n = 2 gives the 12th. The result is not held within the
  // month, so n must be small enough for it.
  Real day = DateToJulian(year, month, 1) - 1;
  do {
    day += 1;
  } while (WeekdayIndex(day) != weekday);
  return day + 7 * (n - 1);
}

Real LastMondayOfAugust(int year) {
  // Steps back before testing, so 31 August is the first candidate. When 1 September is itself a
  // Monday, the answer is 25 August.
  Real day = DateToJulian(year, 9, 1);
  do {
    day -= 1;
  } while (WeekdayIndex(day) != kMonday);
  return day;
}

// Day d of lunar month m (the first position so numbered); 0 when the year's
// lunations have no such month.
Real LunarDay(const LunarYearState& s, int month, int day) {
  // The day of the new moon is day 1, hence the - 1. The day number is not compared with the
  // month's length. The 0 for a missing month makes DatedList drop the line, so callers need no
  // test of their own.
  int position = PositionOfMonth(s, month);
  return position < 0 ? 0 : s.NewMoonDay[position] + day - 1;
}

// Collects lines in the order of the Add calls and does not sort them by date, so the calls set
// the order on the page. A day of 0 or less is skipped without a trace.
class DatedList {
 public:
  explicit DatedList(int labelWidth) : labelWidth_(labelWidth) {}
  void Add(std::string_view name, Real day) {
    if (day > 0) text_ += DatedLine(Label(name, labelWidth_), day);
  }
  // Takes the label as it stands, with its own padding and colon, for a label that is put together
  // from the year's data.
  void AddLabelled(const std::string& label, Real day) {
    if (day > 0) text_ += DatedLine(label, day);
  }
  const std::string& Text() const { return text_; }

 private:
  int labelWidth_;
  std::string text_;
};

// An ordinary year has 52 or 53 Sundays: five full lines of ten and a last one of two or three.
// The first line end after the loop closes that last line, and the second leaves a blank line
// before the holidays.
std::string Sundays(int year) {
  std::string text = "所有星期日:" + kLineEnd;
  int onLine = 0;
  for (Real day = DateToJulian(year, 1, 1); day < DateToJulian(year + 1, 1, 1); day += 1) {
    if (WeekdayIndex(day) != kSunday) continue;
    text += DayMonth(JulianToDate(day)) + " ";
    if (++onLine == 10) {
      text += kLineEnd;
      onLine = 0;
    }
  }
  return text + kLineEnd + kLineEnd;
}

// The year limits decide which holidays are listed. Some days move between this list and
// Festivals: 勞動節 is here from 1999 and there from 1950 to 1998, so a limit changed in one place
// must be changed in the other, or the day appears twice or not at all.
std::string PublicHolidays(const LunarYearState& s) {
  const int y = s.CalendarYear;
  DatedList list(kHolidayLabel);
  list.Add("新曆年元旦", DateToJulian(y, 1, 1));
  list.Add("農曆年初一", LunarDay(s, 1, 1));
  list.Add("農曆年初二", LunarDay(s, 1, 2));
  list.Add("農曆年初三", LunarDay(s, 1, 3));
  list.Add("清明節", TermDay(s, 7));
  const Real easter = EasterJulian(y);
  list.Add("耶穌受難節", easter - 2);
  list.Add("耶穌受難節翌日", easter - 1);
  list.Add("復活節", easter);
  list.Add("復活節翌日", easter + 1);
  if (y > 1998) list.Add("勞動節", DateToJulian(y, 5, 1));
  if (y > 1998) list.Add("佛誕", LunarDay(s, 4, 8));
  list.Add("端午節", LunarDay(s, 5, 5));
  // From 1952 to 1996 this is the third Saturday of June and the Monday two days later, so 15 and
  // 17 June in 1996. The year 1997 has fixed dates instead.
  if (y > 1951 && y < 1997) {
    Real birthday = NthWeekday(y, 6, kSaturday, 3);
    list.Add("英女皇壽辰", birthday);
    list.Add("英女皇壽辰後第一個星期一", birthday + 2);
  } else if (y == 1997) {
    list.Add("英女皇壽辰", DateToJulian(y, 6, 28));
    list.Add("英女皇壽辰後第一個星期一", DateToJulian(y, 6, 30));
  }
  if (y > 1996) list.Add("回歸日", DateToJulian(y, 7, 1));
  if (y == 1997) list.Add("回歸日翌日", DateToJulian(y, 7, 2));
  // The Saturday is counted back from the Monday, two days before it: 24 and 26 August in 1996. In
  // 1997 and 1998 the third Monday of August takes its place, and from 1999 Festivals lists that
  // day.
  if (y > 1945 && y <= 1996) {
    Real monday = LastMondayOfAugust(y);
    list.Add("八月份最後一個星期一之前一個星期六", monday - 2);
    list.Add("八月份最後一個星期一為香港重光紀念日", monday);
  } else if (y > 1996 && y <= 1998) {
    list.Add("抗日戰爭勝利紀念日", NthWeekday(y, 8, kMonday, 3));
  }
  list.Add("中秋節", LunarDay(s, 8, 15));
  if (y > 1996) list.Add("國慶日", DateToJulian(y, 10, 1));
  if (y > 1996 && y <= 1998) list.Add("國慶日翌日", DateToJulian(y, 10, 2));
  list.Add("重陽節", LunarDay(s, 9, 9));
  list.Add("聖誕節", DateToJulian(y, 12, 25));
  list.Add("聖誕節翌日", DateToJulian(y, 12, 26));
  return list.Text();
}

std::string Festivals(const LunarYearState& s) {
  const int y = s.CalendarYear;
  DatedList list(kFestivalLabel);
  int newYear = PositionOfMonth(s, 1);
  // PositionOfMonth searches from 1, so a month that is found has a position before it, and
  // newYear - 1 is a valid index. The eve is the last day of that earlier month, so its length, 29
  // or 30, is also the lunar day named in the label.
  if (newYear > 0) {
    list.AddLabelled("大除夕 (農曆年" + LunarDayName(s.MonthLength[newYear - 1]) + ")  : ",
                     s.NewMoonDay[newYear] - 1);
  }
  list.Add("元宵節", LunarDay(s, 1, 15));
  list.Add("情人節", DateToJulian(y, 2, 14));
  list.Add("婦女節", DateToJulian(y, 3, 8));
  if (y <= 1997) list.Add("英聯邦日", NthWeekday(y, 3, kMonday, 2));
  list.Add("愚人節", DateToJulian(y, 4, 1));
  list.Add("兒童節", DateToJulian(y, 4, 4));
  if (y > 1949 && y <= 1998) list.Add("勞動節", DateToJulian(y, 5, 1));
  list.Add("母親節", NthWeekday(y, 5, kSunday, 2));
  if (y > 1988) list.Add("六四紀念", DateToJulian(y, 6, 4));
  list.Add("父親節", NthWeekday(y, 6, kSunday, 3));
  list.Add("盂蘭節", LunarDay(s, 7, 14));
  if (y > 1998) list.Add("抗日戰爭勝利紀念日", NthWeekday(y, 8, kMonday, 3));
  if (y > 1997) list.Add("教師日", DateToJulian(y, 9, 10));
  if (y > 1911) list.Add("雙十節", DateToJulian(y, 10, 10));
  if (y > 1925) list.Add("國父誕辰紀念日", DateToJulian(y, 11, 12));
  list.Add("冬至", TermDay(s, 24));
  list.Add("平安夜", DateToJulian(y, 12, 24));
  list.Add("小除夕", DateToJulian(y, 12, 31));
  return list.Text();
}

// 0 立春 in the lunar year: blind; 1: plain; 2: double 立春 with a leap month.
int SpringStarts(const LunarYearState& s) {
  // Term 3 is 立春 of this calendar year and term 27 that of the next. The first loop counts when
  // the lunar year has begun by term 3, the second when the next lunar year begins after term 27.
  // With new years on 22 January and 10 February and 立春 on 4 February both times, the count is 2.
  // A new year that falls on 立春 itself owns it, hence <= in one test and > in the other.
  int count = 0;
  for (int p = 0; p <= 5 && p <= s.LastMonthIndex; ++p) {
    if (s.MonthNumber[p] == 1 && s.NewMoonDay[p] <= TermDay(s, 3)) {
      ++count;
      break;
    }
  }
  for (int p = 6; p <= s.LastMonthIndex; ++p) {
    if (s.MonthNumber[p] == 1 && s.NewMoonDay[p] > TermDay(s, 27)) {
      ++count;
      break;
    }
  }
  return count;
}

// Takes out the padding that serves the table columns. No byte of a multi-byte UTF-8 character
// equals a blank, so the Chinese characters stay whole.
std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

}  // namespace

std::string Holidays(const LunarYearState& s) {
  const std::string year = Num(s.CalendarYear, 4);
  std::string text = kLineEnd + "公元 " + year + " 年公眾假期一覽" + kLineEnd + kLineEnd;
  text += Sundays(s.CalendarYear) + PublicHolidays(s);
  text += kLineEnd + "公元 " + year + " 年重要節日一覽" + kLineEnd + kLineEnd;
  return text + Festivals(s);
}

std::string YearNotes(const LunarYearState& s) {
  const int y = s.CalendarYear;
  std::string text = StemBranch(s, 0);
  switch (SpringStarts(s)) {
    case 0:
      text += "年為盲年";
      break;
    case 1:
      text += "年為平年";
      break;
    default:
      text += "年為雙春兼閏" + WithoutBlanks(LunarMonthName(s.LeapMonth));
  }
  text += kLineEnd + kLineEnd;

  text += "黑色星期五：" + kLineEnd;
  bool any = false;
  for (int month = 1; month <= 12; ++month) {
    if (WeekdayIndex(DateToJulian(y, month, 13)) == kFriday) {
      text += "13/" + Num(month, 2) + kLineEnd;
      any = true;
    }
  }
  if (!any) text += "無" + kLineEnd;
  text += kLineEnd;

  text += "藍月亮：" + kLineEnd;
  any = false;
  const Real yearStart = DateToJulian(y, 1, 1);
  const Real yearEnd = DateToJulian(y + 1, 1, 1);
  // The full moons come in time order, so a month equal to the previous one marks the second full
  // moon in it: with full moons on 2 and 31 August, the 31st is written. The 0 matches no month.
  // The loop reads one position past LastMonthIndex, so FullMoonLocal must be filled that far.
  int previousMonth = 0;
  for (int p = 0; p <= s.LastMonthIndex + 1; ++p) {
    Real full = s.FullMoonLocal[p];
    if (full < yearStart || full >= yearEnd) continue;
    CivilDate date = JulianToDateTime(full).date;
    if (date.month == previousMonth) {
      text += DayMonth(date) + " " + WeekdayName(full) + kLineEnd;
      any = true;
    }
    previousMonth = date.month;
  }
  if (!any) text += "無" + kLineEnd;
  text += kLineEnd;

  text += "復活節：" + DayMonth(JulianToDate(EasterJulian(y))) + kLineEnd;
  // Term 24 is used here as a moment with its time of day, which is why the date comes from
  // JulianToDateTime. Festivals takes the same term as a midnight through TermDay.
  Real solstice = s.SolarTermLocal[24];
  text += "冬至　：" + DayMonth(JulianToDateTime(solstice).date) + " " + WeekdayName(solstice) +
          kLineEnd;
  return text;
}

}  // namespace cal::almanac
