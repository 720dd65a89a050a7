/*
 * Number and angle helpers in long double. The angle routines share ReduceTurn, which keeps the
 * sign, so results may be negative.
 */
#include "calendar/AstroMath.h"

#include <charconv>
#include <cmath>

#include "calendar/ExtendedTrig.h"

namespace cal {

Real Round(Real x) {
  Real floor = std::floor(x);
  Real diff = x - floor;
  if (diff > 0.5L) return floor + 1;
  if (diff < 0.5L) return floor;
  // An exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  return std::fmod(floor, 2.0L) == 0 ? floor : floor + 1;
}

Real Trunc(Real x) {
  return std::trunc(x);
}

Real Frac(Real x) {
  return x - std::trunc(x);
}

Real PowerOf(Real base, Real exponent) {
  if (exponent == 0) return 1;
  if (base == 0) return 0;
  // The logarithm needs a positive base, so the sign is put back afterwards: -2 to the power 3
  // gives -8.
  if (base < 0 && Frac(exponent) == 0) {
    Real magnitude = std::exp(exponent * std::log(-base));
    return std::fmod(exponent, 2.0L) == 0 ? magnitude : -magnitude;
  }
  return std::exp(exponent * std::log(base));
}

namespace {
Real ReduceTurn(Real x, Real turn) {
  // -370 with a turn of 360 gives -10, not 350.
  return Frac(x / turn) * turn;
}
}  // namespace

Real RadToDeg360(Real radians) {
  return ReduceTurn(radians * 180 / kPi, 360);
}

Real DegToRad360(Real degrees) {
  return ReduceTurn(degrees, 360) * kPi / 180;
}

Real SinDeg(Real degrees) {
  return ExtendedSin(DegToRad360(degrees));
}

SplitAngle SplitDegrees(Real x) {
  SplitAngle split;
  split.whole = static_cast<int>(Trunc(x));
  split.minutes = static_cast<int>(Trunc(Frac(x) * 60));
  // 12.5125 splits into 12, 30 and 45 seconds.
  split.seconds = (x - split.whole - static_cast<Real>(split.minutes) / 60) * 3600;
  return split;
}

std::string IntToText(long long n) {
  return std::to_string(n);
}

int TextToInt(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // from_chars accepts a minus sign but no plus. Text after the digits is ignored, and an overflow
  // gives 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  return error == std::errc() ? value : 0;
}

}  // namespace cal
