#pragma once

// Angle, power and number routines under the astronomy. Everything runs in
// long double: the solar-term iteration needs a 64-bit mantissa to reach its
// 1e-7 degree limit.

#include <string>
#include <string_view>

namespace cal {

using Real = long double;

inline constexpr Real kPi = 3.141592653589793238462643383279502884L;

// Nearest integer, an exact half to the even one.
Real Round(Real x);
// Toward zero.
Real Trunc(Real x);
// x minus x truncated: keeps the sign of x.
Real Frac(Real x);

Real PowerOf(Real base, Real exponent);

// Reduce to one turn: the result lies strictly between -turn and turn.
Real RadToDeg360(Real radians);
Real DegToRad360(Real degrees);
Real SinDeg(Real degrees);

struct SplitAngle {
  int whole = 0;
  int minutes = 0;
  Real seconds = 0;
};
SplitAngle SplitDegrees(Real x);

std::string IntToText(long long n);
// Leading blanks and a sign allowed; an empty or non-numeric text gives 0.
int TextToInt(std::string_view text);

}  // namespace cal
