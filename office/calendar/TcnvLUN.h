#pragma once

// The converter through which the windows turn a solar birthday into lunar
// data and a lunar birthday into a solar date. It keeps its inputs and
// results as the texts the windows store (LUN_YEAR, LUN_MON, LUN_DAY,
// LEAP_MON, AN_C); the year it converts in is the program's shared computed
// year (LunarCalendar), taken when the year is set.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "calendar/LunarCalendar.h"

namespace cal {

// Raised by LunarToSolar with the text "此農曆日期並不存在！".
class LunarDateError : public std::runtime_error {
 public:
  LunarDateError();
};

class TcnvLUN {
 public:
  explicit TcnvLUN(LunarCalendar& calendar = LunarCalendar::Process());

  // Sets the calendar's year (computing it when it changes). A year outside
  // kFirstSupportedYear .. kLastSupportedYear is refused as a year without
  // months: every solar date of it converts to empty outputs and every lunar
  // date raises LunarDateError.
  void SetYear(const std::string& text);
  void SetSolarMonth(const std::string& text) { solarMonth_ = text; }
  void SetSolarDay(const std::string& text) { solarDay_ = text; }
  // CanBeLeap := the month is the computed year's leap month; otherwise the
  // leap flag is cleared too.
  void SetLunarMonth(const std::string& text);
  void SetLunarDay(const std::string& text) { lunarDay_ = text; }
  void SetLeapFlag(std::uint8_t flag) { leapFlag_ = flag; }

  // A date that does not exist leaves the year name, month and day empty and
  // the leap flags off, and keeps the zodiac outputs as they were.
  void SolarToLunar();
  // The lunar date of the lunar year that begins in the set year; gives the
  // whole solar date (SolarYear too, since months 11 and 12 may fall in the
  // next solar year). Throws LunarDateError when the year has no such month
  // or the month is shorter than the day.
  void LunarToSolar();

  // Stores the branch (brought into 0..11) and its code; returns the name.
  std::string ZodiacOf(int branch);

  const std::string& LunarYearName() const { return lunarYearName_; }
  const std::string& SolarMonth() const { return solarMonth_; }
  const std::string& Year() const { return year_; }
  const std::string& SolarDay() const { return solarDay_; }
  const std::string& SolarYear() const { return solarYear_; }
  const std::string& ZodiacCode() const { return zodiacCode_; }
  const std::string& LunarMonth() const { return lunarMonth_; }
  const std::string& LunarDay() const { return lunarDay_; }
  std::uint8_t CanBeLeap() const { return canBeLeap_; }
  std::uint8_t LeapFlag() const { return leapFlag_; }
  int ZodiacIndex() const { return zodiacIndex_; }

 private:
  const LunarYearState& State() const;

  LunarCalendar& calendar_;
  std::shared_ptr<const LunarYearState> state_;
  std::string lunarYearName_;
  std::string solarMonth_;
  std::string year_;
  std::string solarDay_;
  std::string solarYear_;
  std::string zodiacCode_;
  std::string lunarMonth_;
  std::string lunarDay_;
  std::uint8_t canBeLeap_ = 0;
  std::uint8_t leapFlag_ = 0;
  int zodiacIndex_ = 0;
};

}  // namespace cal
