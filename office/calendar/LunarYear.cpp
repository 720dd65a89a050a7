#include "calendar/LunarYear.h"

#include <cmath>

#include "calendar/CalendarMeridian.h"
#include "calendar/DeltaT.h"
#include "calendar/EarthApsis.h"
#include "calendar/JulianDay.h"
#include "calendar/MoonPhase.h"
#include "calendar/SolarTerm.h"

namespace cal {

namespace {

constexpr int kLastTerm = 32;

int IntoMonthRange(int month) {
  if (month > 12) return month - 12;
  if (month < 1) return month + 12;
  return month;
}

Real NewMoonDayOf(long lunation, Real deltaT) {
  return LocalMidnight(CalendarTime(MoonPhaseJDE(lunation, MoonPhase::kNew), deltaT));
}

void FillLunation(LunarYearState& s, int pos, long lunation, Real deltaT) {
  s.NewMoonJDE[pos] = MoonPhaseJDE(lunation, MoonPhase::kNew);
  s.FirstQuarterJDE[pos] = MoonPhaseJDE(lunation, MoonPhase::kFirstQuarter);
  s.FullMoonJDE[pos] = MoonPhaseJDE(lunation, MoonPhase::kFull);
  s.LastQuarterJDE[pos] = MoonPhaseJDE(lunation, MoonPhase::kLastQuarter);
  s.NewMoonLocal[pos] = CalendarTime(s.NewMoonJDE[pos], deltaT);
  s.FirstQuarterLocal[pos] = CalendarTime(s.FirstQuarterJDE[pos], deltaT);
  s.FullMoonLocal[pos] = CalendarTime(s.FullMoonJDE[pos], deltaT);
  s.LastQuarterLocal[pos] = CalendarTime(s.LastQuarterJDE[pos], deltaT);
  s.NewMoonDay[pos] = LocalMidnight(s.NewMoonLocal[pos]);
}

// The leap month by the winter-solstice rule: the thirteen-month span between
// two months that hold 冬至 has its first month without a principal term as
// its leap month. The spans seen here are the one that ends with 冬至 of the
// year and the one that follows it, as far as the lunations reach.
class LeapSpans {
 public:
  LeapSpans(const LunarYearState& s, const std::array<Real, kSolarTerms>& termDay,
            long firstLunation, Real deltaT, int year)
      : s_(s), termDay_(termDay), firstLunation_(firstLunation), deltaT_(deltaT), year_(year) {}

  // Position of the leap month among 0..LastMonthIndex, or -1.
  int LeapPosition() const {
    int c0 = MonthHolding(termDay_[0]);
    int c24 = MonthHolding(termDay_[24]);
    if (c24 - c0 == 13) {
      for (int p = c0 + 1; p < c24; ++p) {
        if (!HoldsPrincipalTerm(p)) return p;
      }
    }
    if (NextSpanMonths(c24) == 13) {
      // Only months that end before the last term known can be judged.
      for (int p = c24 + 1; p <= s_.LastMonthIndex && s_.NewMoonDay[p] <= termDay_[kLastTerm];
           ++p) {
        if (!HoldsPrincipalTerm(p)) return p;
      }
    }
    return -1;
  }

 private:
  // The position whose month holds the day; -1 when the day precedes them.
  int MonthHolding(Real day) const {
    int holding = -1;
    for (int p = 0; p <= s_.LastMonthIndex + 1 && s_.NewMoonDay[p] <= day; ++p) holding = p;
    return holding;
  }

  bool HoldsPrincipalTerm(int p) const {
    for (int t = 0; t <= kLastTerm; t += 2) {
      if (s_.NewMoonDay[p] <= termDay_[t] && termDay_[t] < s_.NewMoonDay[p + 1]) return true;
    }
    return false;
  }

  // Months from the one after position c24 up to the one holding the next 冬至.
  int NextSpanMonths(int c24) const {
    Real nextSolstice = LocalMidnight(CalendarTime(SolarTermJDE(24, year_ + 1), deltaT_));
    int months = 0;
    for (long lunation = firstLunation_ + c24 + 1;
         NewMoonDayOf(lunation, deltaT_) <= nextSolstice && months <= 13; ++lunation) {
      ++months;
    }
    return months;
  }

  const LunarYearState& s_;
  const std::array<Real, kSolarTerms>& termDay_;
  long firstLunation_;
  Real deltaT_;
  int year_;
};

int AnchorTerm(Real aphelionDay, const std::array<Real, kSolarTerms>& termDay) {
  int nearest = 0;
  for (int j = 0; 2 * j <= kLastTerm; ++j) {
    Real distance = std::fabs(aphelionDay - termDay[2 * j]);
    if (distance < 30) return j > 11 ? j - 12 : j;
    if (distance < std::fabs(aphelionDay - termDay[2 * nearest])) nearest = j;
  }
  // Far from the present no principal term lies near the aphelion: take the
  // nearest.
  return nearest > 11 ? nearest - 12 : nearest;
}

void MeasureLunarYear(LunarYearState& s) {
  for (int i = 0; i <= s.LastMonthIndex; ++i) {
    s.MonthLength[i] = static_cast<int>(Round(s.NewMoonDay[i + 1] - s.NewMoonDay[i]));
  }
  int first = -1;
  for (int i = 0; i <= s.LastMonthIndex && first < 0; ++i) {
    if (s.MonthNumber[i] == 1) first = i;
  }
  int last = -1;
  for (int i = s.LastMonthIndex; i >= 0 && last < 0; --i) {
    bool nextIsFirst = i < s.LastMonthIndex && s.MonthNumber[i + 1] == 1;
    if (s.MonthNumber[i] == 112 || (s.MonthNumber[i] == 12 && nextIsFirst)) last = i;
  }
  if (first < 0 || last < first) return;
  s.FirstMonthIndex = first;
  s.LastYearMonthIndex = last;
  for (int i = first; i <= last; ++i) s.LunarYearLength += s.MonthLength[i];
}

}  // namespace

int ComputeLunarYear(int year, int key, LunarYearState& s) {
  s = LunarYearState{};
  if (!IsSupportedYear(year)) return 0;
  const Real j1 = DateToJulian(year, 1, 1);
  const Real j2 = DateToJulian(year + 1, 1, 1);

  // The lunation in progress on 1 January; its ΔT serves the whole year.
  long k = static_cast<long>(Round((year - 2000) * 12.3685L)) + 1;
  Real deltaT = 0;
  Real day = 0;
  do {
    --k;
    Real jde = MoonPhaseJDE(k, MoonPhase::kNew);
    deltaT = DeltaTDays(jde);
    day = LocalMidnight(CalendarTime(jde, deltaT));
  } while (!(day < j1));

  int pos = 0;
  FillLunation(s, pos, k, deltaT);
  while (s.NewMoonDay[pos] < j2) {
    ++pos;
    FillLunation(s, pos, k + pos, deltaT);
  }
  const int b = pos;
  for (int i = 1; i <= 3; ++i) FillLunation(s, b + i, k + b + i, deltaT);
  s.LastMonthIndex = b + 2;

  std::array<Real, kSolarTerms> termDay{};
  for (int t = 0; t <= kLastTerm; ++t) {
    Real jde = t == 0    ? SolarTermJDE(24, year - 1)
               : t <= 24 ? SolarTermJDE(t, year)
                         : SolarTermJDE(t - 24, year + 1);
    s.SolarTermJDEs[t] = jde;
    s.SolarTermLocal[t] = CalendarTime(jde, deltaT);
    termDay[t] = LocalMidnight(s.SolarTermLocal[t]);
  }

  Real aphelion = EarthApsisJDE(AphelionIndex(year));
  s.AphelionDay = LocalMidnight(CalendarTime(aphelion, DeltaTDays(aphelion)));

  // Number the months from the one that holds the anchor term (夏至 in every
  // year of practical range, month 5).
  const int j = AnchorTerm(s.AphelionDay, termDay);
  int c = 0;
  for (int i = 0; i <= s.LastMonthIndex; ++i) {
    if (s.NewMoonDay[i] <= termDay[2 * j] && termDay[2 * j] < s.NewMoonDay[i + 1]) c = i;
  }
  s.MonthNumber[c] = IntoMonthRange(j - 1);

  // A month without a principal term is leap only in a thirteen-month
  // winter-solstice span (2033 has leap 11, not 7).
  const int leapPosition = key == 0 ? LeapSpans(s, termDay, k, deltaT, year).LeapPosition() : -1;

  int leap = 0;
  bool found = false;
  for (int step = 1; step <= c; ++step) {
    int i = c - step;
    int next = s.MonthNumber[i + 1];
    s.MonthNumber[i] = IntoMonthRange(next > 100 ? next - 100 : next - 1);
    bool carried = i < 5 && s.MonthNumber[i] > 10 && s.MonthNumber[i] == key && !found;
    bool withoutTerm = key == 0 && leap == 0 && i == leapPosition;
    if (carried || withoutTerm) {
      s.MonthNumber[i] += 100;
      leap = s.MonthNumber[i];
      found = true;
    }
  }
  for (int step = 1; step <= s.LastMonthIndex - c; ++step) {
    int i = c + step;
    s.MonthNumber[i] = IntoMonthRange(s.MonthNumber[i - 1] % 100 + 1);
    if (key == 0 && leap == 0 && i == leapPosition) {
      s.MonthNumber[i] = s.MonthNumber[i - 1] + 100;
      leap = s.MonthNumber[i - 1];
    }
  }

  MeasureLunarYear(s);
  leap = 0;
  for (int i = s.FirstMonthIndex; i >= 0 && i <= s.LastYearMonthIndex; ++i) {
    if (s.MonthNumber[i] > 100) leap = s.MonthNumber[i] - 100;
  }
  return leap;
}

int LeapKey(int year) {
  LunarYearState scratch;
  return ComputeLunarYear(year, 0, scratch);
}

LunarYearState SetUpLunarYear(int year, int key) {
  LunarYearState state;
  state.LeapMonth = ComputeLunarYear(year, key, state);
  state.CalendarYear = year;
  state.YearStem = (year - 1984) % 10;
  state.YearBranch = (year - 1984) % 12;
  return state;
}

LunarYearState SetUpLunarYear(int year) {
  return SetUpLunarYear(year, LeapKey(year - 1));
}

}  // namespace cal
