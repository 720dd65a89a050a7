/*
 * Estimates ΔT for a Julian day. The date becomes a decimal year that selects a branch: a
 * quadratic in centuries from 2000 for early dates, linear interpolation in a two-year table from
 * 1620 to 2000, or the later polynomials. The branches work in seconds, and the result is turned
 * into days at the end.
 */
#include "calendar/DeltaT.h"

#include <array>
#include <cstdint>

namespace cal {

namespace {

// ΔT in tenths of a second for 1620, 1622, ... 1990.
constexpr std::array<std::int32_t, 186> kDeltaTTable{
    1240, 1150, 1060, 980, 910, 850, 790, 740, 700, 650,   // 1620
    620,  580,  550,  530, 500, 480, 460, 440, 420, 400,   // 1640
    370,  350,  330,  310, 280, 260, 240, 220, 200, 180,   // 1660
    160,  140,  130,  120, 110, 100, 90,  90,  90,  90,    // 1680
    90,   90,   90,   90,  100, 100, 100, 100, 100, 110,   // 1700
    110,  110,  110,  110, 110, 110, 110, 120, 120, 120,   // 1720
    120,  120,  130,  130, 130, 130, 140, 140, 140, 150,   // 1740
    150,  150,  150,  160, 160, 160, 160, 160, 170, 170,   // 1760
    170,  170,  170,  170, 170, 170, 160, 160, 150, 140,   // 1780
    137,  131,  127,  125, 125, 125, 125, 125, 125, 123,   // 1800
    120,  114,  106,  96,  86,  75,  66,  60,  57,  56,    // 1820
    57,   59,   62,   65,  68,  71,  73,  75,  77,  78,    // 1840
    79,   75,   64,   54,  29,  16,  -10, -27, -36, -101,  // 1860
    -52,  -55,  -56,  -58, -59, -62, -64, -61, -47, -27,   // 1880
    0,    26,   54,   77,  105, 134, 160, 182, 202, 212,   // 1900
    224,  235,  239,  243, 240, 239, 239, 237, 240, 243,   // 1920
    253,  262,  273,  282, 291, 300, 307, 314, 322, 331,   // 1940
    340,  350,  365,  383, 402, 422, 445, 465, 485, 505,   // 1960
    522,  538,  549,  558, 569, 583,                       // 1980
};

// After 2000 the polynomials of Espenak and Meeus, each for the span it was
// fitted to; they meet within a tenth of a second at 2005, 2050 and 2150.
Real EspenakMeeusSeconds(Real y) {
  // The spans are tested in ascending order, so a test needs only its upper bound; the caller
  // sends only years after 2000 here.
  if (y < 2005) {
    Real t = y - 2000;
    return 63.86L +
           t * (0.3345L +
                t * (-0.060374L + t * (0.0017275L + t * (0.000651814L + t * 0.00002373599L))));
  }
  if (y < 2050) {
    Real t = y - 2000;
    return 62.92L + t * (0.32217L + t * 0.005589L);
  }
  Real u = (y - 1820) / 100;
  // The linear part takes off 56.28 s in 2050 and shrinks to nothing at 2150, where this formula
  // meets the bare parabola.
  if (y < 2150) return -20 + 32 * u * u - 0.5628L * (2150 - y);
  return -20 + 32 * u * u;
}

}  // namespace

Real DeltaTDays(Real jde) {
  Real t = (jde - 2451545) / 36525;
  Real y = 100 * t + 2000;
  Real seconds;
  if (y > 2000) {
    seconds = EspenakMeeusSeconds(y);
  } else if (y >= 1620) {
    int i = static_cast<int>(Trunc((y - 1620) / 2));
    // Keeps i + 1 inside the table and stretches the last interval, 1988 to 1990, over later
    // years: at 2000 f is 6, giving (569 + 6 * 14) / 10 = 65.3 s.
    if (i > 184) i = 184;
    // The fraction of the two-year step: 1901 has i = 140 and f = 0.5, halfway between 0 and 26
    // tenths, so 1.3 s.
    Real f = y / 2 - i - 810;
    seconds = (kDeltaTTable[i] + f * (kDeltaTTable[i + 1] - kDeltaTTable[i])) / 10;
  } else if (y >= 948) {
    seconds = 50.6L + 67.5L * t + 22.5L * t * t;
  } else {
    seconds = 2715.6L + 573.36L * t + 46.5L * t * t;
  }
  return seconds / 86400;
}

}  // namespace cal
