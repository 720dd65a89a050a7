#include "forms/LunarBirthData.h"

#include "calendar/TcnvLUN.h"

namespace forms {

namespace {

std::string digits(int n, int width) {
  return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')).toStdString();
}

QString text(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

LunarBirthData LunarBirthDataOf(const QDate& birthday, cal::LunarCalendar& calendar) {
  if (!birthday.isValid()) return {};
  cal::TcnvLUN cnv(calendar);
  cnv.SetYear(digits(birthday.year(), 4));
  cnv.SetSolarMonth(digits(birthday.month(), 2));
  cnv.SetSolarDay(digits(birthday.day(), 2));
  cnv.SolarToLunar();
  // A date the calendar cannot convert leaves the converter's texts empty;
  // its zodiac outputs are those of a new converter, so they go too.
  if (cnv.LunarMonth().empty()) return {};
  return {text(cnv.LunarYearName()), text(cnv.LunarMonth()), text(cnv.LunarDay()),
          text(cnv.ZodiacCode()), cnv.LeapFlag() ? QStringLiteral("1") : QString()};
}

}  // namespace forms
