// The astronomical routines against reference values: worked examples of
// Meeus's Astronomical Algorithms, the IAU 1980 nutation as computed by ERFA,
// and published instants of 2020.

#include <gtest/gtest.h>

#include <cmath>

#include "calendar/AstroMath.h"
#include "calendar/DeltaT.h"
#include "calendar/EarthApsis.h"
#include "calendar/JulianDay.h"
#include "calendar/MoonPhase.h"
#include "calendar/Nutation.h"
#include "calendar/SolarTerm.h"
#include "calendar/SunPosition.h"

namespace cal {
namespace {

TEST(AstroMath, RoundsHalvesToEven) {
  EXPECT_EQ(Round(2.5L), 2);
  EXPECT_EQ(Round(3.5L), 4);
  EXPECT_EQ(Round(-2.5L), -2);
  EXPECT_EQ(Round(2.4999L), 2);
  EXPECT_EQ(LocalMidnight(2451545.5L), 2451545.5L);
  // An event exactly at local midnight may belong to the day before.
  EXPECT_EQ(LocalMidnight(2451546.5L), 2451545.5L);
}

TEST(AstroMath, PowersAnglesAndTexts) {
  struct Case {
    Real base, exponent, expected;
  };
  for (const Case& c : {Case{2, 3, 8}, Case{-2, 3, -8}, Case{-2, 4, 16}, Case{0, 5, 0},
                        Case{5, 0, 1}, Case{2, 0.5L, std::sqrt(2.0L)}}) {
    EXPECT_NEAR(PowerOf(c.base, c.exponent), c.expected, 1e-15L) << c.base << "^" << c.exponent;
  }
  EXPECT_NEAR(RadToDeg360(-kPi / 2), -90, 1e-15L);
  EXPECT_NEAR(RadToDeg360(5 * kPi), 180, 1e-12L);
  EXPECT_NEAR(DegToRad360(450), kPi / 2, 1e-15L);
  EXPECT_NEAR(SinDeg(390), 0.5L, 1e-15L);
  SplitAngle split = SplitDegrees(12.5125L);
  EXPECT_EQ(split.whole, 12);
  EXPECT_EQ(split.minutes, 30);
  EXPECT_NEAR(split.seconds, 45, 1e-9L);
  EXPECT_EQ(TextToInt(""), 0);
  EXPECT_EQ(TextToInt("0042"), 42);
  EXPECT_EQ(TextToInt("-12"), -12);
  EXPECT_EQ(IntToText(-7), "-7");
}

TEST(JulianDay, DatesToDays) {
  struct Case {
    int year, month, day;
    Real jd;
  };
  for (const Case& c : {
           Case{2000, 1, 1, 2451544.5L}, Case{1957, 10, 4, 2436115.5L},  // Meeus 7.a, 0h
           Case{333, 1, 27, 1842712.5L},                                 // Meeus 7.b, 0h
           Case{-4712, 1, 1, -0.5L}, Case{1582, 10, 4, 2299159.5L},  // the reform: consecutive days
           Case{1582, 10, 15, 2299160.5L},
           Case{1582, 10, 10, 2299165.5L},  // a dropped day counts as Julian
       }) {
    EXPECT_EQ(DateToJulian(c.year, c.month, c.day), c.jd) << c.year << "-" << c.month;
  }
  for (int year : {-100, 1582, 1583, 2000, 2100}) {
    EXPECT_EQ(DateToJulian(year, 0, 1), DateToJulian(year - 1, 12, 1)) << year;
  }
}

TEST(JulianDay, DaysToDates) {
  struct Case {
    Real jd;
    CivilDate date;
  };
  for (const Case& c : {Case{2299160.5L, {1582, 10, 15}}, Case{2299159.5L, {1582, 10, 4}},
                        Case{2436116.31L, {1957, 10, 4}}, Case{1842713.0L, {333, 1, 27}},
                        Case{1507900.13L, {-584, 5, 28}}, Case{2451544.5L, {2000, 1, 1}}}) {
    EXPECT_EQ(JulianToDate(c.jd), c.date) << static_cast<double>(c.jd);
  }
  CivilDateTime evening = JulianToDateTime(2436116.31L);
  EXPECT_EQ(evening.date, (CivilDate{1957, 10, 4}));
  EXPECT_EQ(evening.hour, 19);
  EXPECT_EQ(evening.minute, 26);
  EXPECT_NEAR(evening.second, 24, 1e-3L);
  CivilDateTime midnight = JulianToDateTime(2451544.5L);
  EXPECT_EQ(midnight.date, (CivilDate{2000, 1, 1}));
  EXPECT_EQ(midnight.hour, 0);
  EXPECT_EQ(midnight.minute, 0);
}

TEST(JulianDay, EasterByTheGregorianRuleForEveryYear) {
  struct Case {
    int year, month, day;
  };
  for (const Case& c :
       {Case{2000, 4, 23}, Case{1991, 3, 31}, Case{1992, 4, 19}, Case{1993, 4, 11},
        Case{1954, 4, 18}, Case{1818, 3, 22}, Case{2285, 3, 22}, Case{1500, 4, 1}}) {
    EXPECT_EQ(EasterJulian(c.year), DateToJulian(c.year, c.month, c.day)) << c.year;
  }
}

Real JdeOfYear(Real year) {
  return 2451545 + (year - 2000) / 100 * 36525;
}

TEST(DeltaT, TableAndPolynomials) {
  struct Case {
    Real year, seconds;
  };
  for (const Case& c : {
           Case{1620, 124.0L},
           Case{1990, 58.3L},
           Case{2000, 65.3L},  // the 1988-1990 slope carried on
           Case{1901, 1.3L},   // half-way between 1900 (0) and 1902 (2.6)
           Case{1500, 50.6L - 67.5L * 5 + 22.5L * 25},
           Case{500, 2715.6L - 573.36L * 15 + 46.5L * 225},
           // Espenak and Meeus after 2000: 69.4 s was observed in 2020.
           Case{2003, 63.86L + 0.3345L * 3 - 0.060374L * 9 + 0.0017275L * 27 + 0.000651814L * 81 +
                          0.00002373599L * 243},
           Case{2020, 62.92L + 0.32217L * 20 + 0.005589L * 400},
           Case{2100, -20 + 32 * 2.8L * 2.8L - 0.5628L * 50},
           Case{2500, -20 + 32 * 6.8L * 6.8L},
       }) {
    EXPECT_NEAR(DeltaTDays(JdeOfYear(c.year)) * 86400, c.seconds, 1e-6L) << c.year;
  }
  // Not continuous at 2000.0; the polynomials after it meet where they change.
  EXPECT_NEAR(DeltaTDays(JdeOfYear(2000.001L)) * 86400, 63.86L, 1e-3L);
  for (Real year : {2005.0L, 2050.0L, 2150.0L}) {
    EXPECT_NEAR(DeltaTDays(JdeOfYear(year - 1e-6L)) * 86400, DeltaTDays(JdeOfYear(year)) * 86400,
                0.1L)
        << year;
  }
}

TEST(Nutation, AllTermsOfTheIau1980Theory) {
  struct Case {
    Real jde, arcseconds;
  };
  // ERFA's eraNut80; Meeus 22.a gives -3.788" for 1987-04-10.
  for (const Case& c : {Case{2415020.5L, 17.426532265L}, Case{2433282.5L, -3.305539023L},
                        Case{2446895.5L, -3.787824354L}, Case{2451545.0L, -13.923385170L},
                        Case{2460000.5L, -9.274907465L}, Case{2488069.5L, 3.284570111L}}) {
    EXPECT_NEAR(NutationLongitude(c.jde), c.arcseconds, 1e-8L) << static_cast<double>(c.jde);
  }
}

TEST(SunPosition, MeeusWorkedExample) {
  // Meeus 25.b, 1992 October 13.0 TD: R = 0.99760775 AU and the apparent
  // longitude 199°54'21.818" with the FK5 correction of -0.09033", which this
  // calendar does not apply.
  EXPECT_NEAR(EarthRadiusVector(2448908.5L), 0.99760775L, 5e-9L);
  Real expected = 199 + 54 / 60.0L + (21.818L + 0.09033L) / 3600;
  EXPECT_NEAR(ApparentSunLongitude(2448908.5L), expected, 2e-6L);
}

TEST(SunPosition, LongitudeRangeLetsTheEquinoxBeMetFromBothSides) {
  for (Real jde = 2458928.0L; jde < 2458929.5L; jde += 0.01L) {
    Real longitude = ApparentSunLongitude(jde);
    EXPECT_GE(longitude, 1e-7L);
    EXPECT_LT(longitude, 360 + 1e-7L);
  }
}

TEST(MoonPhase, MeeusWorkedExamplesAndAPublishedFullMoon) {
  // Meeus 49.a and 49.b (his second edition's constant is 1e-5 day larger).
  EXPECT_NEAR(MoonPhaseJDE(-283, MoonPhase::kNew), 2443192.65118L, 2e-5L);
  EXPECT_NEAR(MoonPhaseJDE(544, MoonPhase::kLastQuarter), 2467636.49186L, 2e-5L);
  // The blue moon of 2020-10-31 14:49 UT, ΔT 69 s.
  Real fullMoon = DateToJulian(2020, 10, 31) + (14 + 49 / 60.0L) / 24 + 69 / 86400.0L;
  EXPECT_NEAR(MoonPhaseJDE(257, MoonPhase::kFull), fullMoon, 1.0L / 1440);
  // A first quarter lies between the new and the full moon of its lunation.
  Real firstQuarter = MoonPhaseJDE(257, MoonPhase::kFirstQuarter);
  EXPECT_GT(firstQuarter, MoonPhaseJDE(257, MoonPhase::kNew) + 6);
  EXPECT_LT(firstQuarter, fullMoon - 6);
}

TEST(SolarTerm, InstantsOfTheSunsLongitude) {
  EXPECT_EQ(SolarTermAngle(24), 270);
  EXPECT_EQ(SolarTermAngle(6), 360);
  EXPECT_EQ(SolarTermAngle(7), 15);
  // Meeus 27.a, the June solstice of 1962, 21h25m08s TD; the abridged series
  // differ from his full theory by about half a minute.
  EXPECT_NEAR(SolarTermJDE(12, 1962), 2437837.39245L, 6e-4L);
  // 春分 2020: 2020-03-20 03:50 UT, ΔT 69 s; the target 360 converges
  // although the longitude wraps.
  Real equinox = SolarTermJDE(6, 2020);
  EXPECT_NEAR(equinox, DateToJulian(2020, 3, 20) + (3 + 50 / 60.0L) / 24 + 69 / 86400.0L, 7e-4L);
  Real longitude = ApparentSunLongitude(equinox);
  EXPECT_LT(std::fabs(longitude - 360), 1e-7L);
  // 小寒 starts its search in month 0, the December before.
  Real lesserCold = SolarTermJDE(1, 2020);
  EXPECT_EQ(JulianToDate(lesserCold), (CivilDate{2020, 1, 5}));
  EXPECT_LT(std::fabs(ApparentSunLongitude(lesserCold) - 285), 1e-7L);
}

TEST(EarthApsis, PerihelionAndAphelionOf2020) {
  // Published: perihelion 2020-01-05 07:48 UT, aphelion 2020-07-04 11:35 UT.
  // The series with the Moon's correction is good to a few hours.
  Real aphelionK = AphelionIndex(2020);
  EXPECT_EQ(aphelionK, 20.5L);
  EXPECT_NEAR(EarthApsisJDE(aphelionK), DateToJulian(2020, 7, 4) + 11.6L / 24, 0.2L);
  EXPECT_NEAR(EarthApsisJDE(aphelionK - 0.5L), DateToJulian(2020, 1, 5) + 7.8L / 24, 0.2L);
}

}  // namespace
}  // namespace cal
