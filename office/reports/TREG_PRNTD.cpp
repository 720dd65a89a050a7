// The petition list on B4: one line per person with the lunar birth data,
// in vertical Kai.

#include "calendar/CalendarNames.h"
#include "calendar/TcnvLUN.h"
#include "reports/PetitionReport.h"

namespace reports {

namespace {

// Prints one line per petition person, turning the stored lunar month, day and birthday texts into
// names and an age. The static helpers do the converting, and the constructor wires them to fields
// that call them with the current Row() at print time. Unreadable numbers become 0 on the way
// instead of raising an error.
constexpr double kTop = 1.6;
constexpr double kHigh = 12.7;  // one character of 36 points

// Blanks around the number are allowed: " 05 " gives 5, while an empty text or "5a" gives 0.
int NumberOr0(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString LeftTrimmed(const std::string& utf8) {
  QString text = QString::fromUtf8(utf8);
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  return text.mid(i);
}

}  // namespace

QString TREG_PRNTD::MonthName(const PetitionPerson& person, cal::LunarCalendar& calendar) {
  int month = NumberOr0(person.LUN_MON);
  // The stored month decides the month; the birthday only the leap mark,
  // which the registration does not keep.
  const QDate birthday = QDate::fromString(person.BIR_DAY, QStringLiteral("yyyyMMdd"));
  // Only a real yyyyMMdd date gets here, so the cuts below find their characters: "20040315" gives
  // "2004", "03" and "15". Without one the month goes on with no leap mark.
  if (birthday.isValid()) {
    cal::TcnvLUN converter(calendar);
    const std::string day = person.BIR_DAY.toStdString();
    converter.SetYear(day.substr(0, 4));
    converter.SetSolarMonth(day.substr(4, 2));
    converter.SetSolarDay(day.substr(6, 2));
    converter.SolarToLunar();
    // A leap month is passed on as its number plus 100, so a leap fourth month becomes 104.
    if (converter.LeapFlag() != 0) month += 100;
  }
  return LeftTrimmed(cal::LunarMonthName(month));
}

QString TREG_PRNTD::DayName(const PetitionPerson& person) {
  return LeftTrimmed(cal::LunarDayName(NumberOr0(person.LUN_DAY)));
}

QString TREG_PRNTD::Age(const PetitionPerson& person, QDate today) {
  if (person.BIR_DAY.trimmed().isEmpty()) return {};
  // The year of birth counts as one: born in 1990, a person is 35 at any time in 2024. A birth
  // year one after today's gives 0, which prints blank.
  const int age = today.year() - NumberOr0(person.BIR_DAY.left(4)) + 1;
  return age == 0 ? QString() : QString::number(age);  // "%.d" prints no 0
}

TREG_PRNTD::TREG_PRNTD(PetitionList list, QDate today, cal::LunarCalendar& calendar)
    : PetitionReport(std::move(list)) {
  rpt::Band& header = Setup(QPageSize::B4, rpt::Orientation::Portrait, 1);
  const rpt::FontSpec kai36{QStringLiteral("@標楷體"), 36};
  rpt::Element& title =
      header.Add(rpt::Label(QStringLiteral("QRLabel4"), QRectF(0, 2.9, 120, kHigh),
                            QStringLiteral("光明燈 疏文名單"), kai36, rpt::Align::Center));
  title.autoSize = true;
  title.alignToBand = true;
  // The label's own text is only a placeholder; the ritual's name replaces it at print time.
  title.onPrint = [this](rpt::Element&, QString& value) {
    value = List().ritual + QStringLiteral(" 疏文名單");
  };
  header.Add(rpt::HorizontalLine(QStringLiteral("QRShape1"), 0, 19.3, 229.1));

  rpt::Band& detail = QuickRep1.AddBand(rpt::BandKind::Detail, 16.4, QStringLiteral("DetailBand1"));
  auto field = [&](const char* name, double left, double width, std::function<QString()> value,
                   rpt::Align align = rpt::Align::Left) {
    detail.Add(rpt::Field(QString::fromLatin1(name), QRectF(left, kTop, width, kHigh),
                          std::move(value), kai36, align));
  };
  auto label = [&](const char* name, double left, const char* text) {
    detail.Add(rpt::Label(QString::fromLatin1(name), QRectF(left, kTop, 13.0, kHigh),
                          QString::fromUtf8(text), kai36));
  };
  field("QRDBText1", 2.1, 56.9, [this] { return Row().MEB_NA; });
  field("QRDBText2", 60.3, 26.5, [this] { return Row().LUN_YEAR; });
  // The calendar is held by reference, so it must live as long as the report prints; today,
  // further down, is copied.
  field(
      "QRDBText4", 87.6, 36.2, [this, &calendar] { return MonthName(Row(), calendar); },
      rpt::Align::Right);
  label("QRLabel1", 124.9, "月");
  field("QRDBText5", 139.2, 28.8, [this] { return DayName(Row()); });
  field("QRDBText6", 168.3, 13.8, [this] { return HourName(Row().LUN_TIM); });
  label("QRLabel2", 182.6, "時");
  // Right aligned, the number ends at 216.2, close against its unit label at 216.4 whatever its
  // digits.
  field(
      "QRLabel5", 196.1, 20.1, [this, today] { return Age(Row(), today); }, rpt::Align::Right);
  label("QRLabel3", 216.4, "歲");
  detail.Add(rpt::HorizontalLine(QStringLiteral("QRShape2"), 0, 14.8, 229.1, 1.3));
  detail.Add(rpt::VerticalLine(QStringLiteral("QRShape3"), 0, 0, 15.3));
}

}  // namespace reports
