#include "calendar/Nutation.h"

#include <array>

#include "calendar/ExtendedTrig.h"

namespace cal {

namespace {

// Multipliers of the Moon's mean anomaly, the Sun's mean anomaly, the Moon's
// argument of latitude, the elongation and the node; then the sine
// coefficient and its rate per Julian century, in units of 0.0001".
struct NutationTerm {
  signed char l, lp, f, d, om;
  Real coefficient, rate;
};

constexpr std::array<NutationTerm, 106> kTerms{{
    {0, 0, 0, 0, 1, -171996, -174.2L},
    {0, 0, 0, 0, 2, 2062, 0.2L},
    {-2, 0, 2, 0, 1, 46, 0},
    {2, 0, -2, 0, 0, 11, 0},
    {-2, 0, 2, 0, 2, -3, 0},
    {1, -1, 0, -1, 0, -3, 0},
    {0, -2, 2, -2, 1, -2, 0},
    {2, 0, -2, 0, 1, 1, 0},
    {0, 0, 2, -2, 2, -13187, -1.6L},
    {0, 1, 0, 0, 0, 1426, -3.4L},
    {0, 1, 2, -2, 2, -517, 1.2L},
    {0, -1, 2, -2, 2, 217, -0.5L},
    {0, 0, 2, -2, 1, 129, 0.1L},
    {2, 0, 0, -2, 0, 48, 0},
    {0, 0, 2, -2, 0, -22, 0},
    {0, 2, 0, 0, 0, 17, -0.1L},
    {0, 1, 0, 0, 1, -15, 0},
    {0, 2, 2, -2, 2, -16, 0.1L},
    {0, -1, 0, 0, 1, -12, 0},
    {-2, 0, 0, 2, 1, -6, 0},
    {0, -1, 2, -2, 1, -5, 0},
    {2, 0, 0, -2, 1, 4, 0},
    {0, 1, 2, -2, 1, 4, 0},
    {1, 0, 0, -1, 0, -4, 0},
    {2, 1, 0, -2, 0, 1, 0},
    {0, 0, -2, 2, 1, 1, 0},
    {0, 1, -2, 2, 0, -1, 0},
    {0, 1, 0, 0, 2, 1, 0},
    {-1, 0, 0, 1, 1, 1, 0},
    {0, 1, 2, -2, 0, -1, 0},
    {0, 0, 2, 0, 2, -2274, -0.2L},
    {1, 0, 0, 0, 0, 712, 0.1L},
    {0, 0, 2, 0, 1, -386, -0.4L},
    {1, 0, 2, 0, 2, -301, 0},
    {1, 0, 0, -2, 0, -158, 0},
    {-1, 0, 2, 0, 2, 123, 0},
    {0, 0, 0, 2, 0, 63, 0},
    {1, 0, 0, 0, 1, 63, 0.1L},
    {-1, 0, 0, 0, 1, -58, -0.1L},
    {-1, 0, 2, 2, 2, -59, 0},
    {1, 0, 2, 0, 1, -51, 0},
    {0, 0, 2, 2, 2, -38, 0},
    {2, 0, 0, 0, 0, 29, 0},
    {1, 0, 2, -2, 2, 29, 0},
    {2, 0, 2, 0, 2, -31, 0},
    {0, 0, 2, 0, 0, 26, 0},
    {-1, 0, 2, 0, 1, 21, 0},
    {-1, 0, 0, 2, 1, 16, 0},
    {1, 0, 0, -2, 1, -13, 0},
    {-1, 0, 2, 2, 1, -10, 0},
    {1, 1, 0, -2, 0, -7, 0},
    {0, 1, 2, 0, 2, 7, 0},
    {0, -1, 2, 0, 2, -7, 0},
    {1, 0, 2, 2, 2, -8, 0},
    {1, 0, 0, 2, 0, 6, 0},
    {2, 0, 2, -2, 2, 6, 0},
    {0, 0, 0, 2, 1, -6, 0},
    {0, 0, 2, 2, 1, -7, 0},
    {1, 0, 2, -2, 1, 6, 0},
    {0, 0, 0, -2, 1, -5, 0},
    {1, -1, 0, 0, 0, 5, 0},
    {2, 0, 2, 0, 1, -5, 0},
    {0, 1, 0, -2, 0, -4, 0},
    {1, 0, -2, 0, 0, 4, 0},
    {0, 0, 0, 1, 0, -4, 0},
    {1, 1, 0, 0, 0, -3, 0},
    {1, 0, 2, 0, 0, 3, 0},
    {1, -1, 2, 0, 2, -3, 0},
    {-1, -1, 2, 2, 2, -3, 0},
    {-2, 0, 0, 0, 1, -2, 0},
    {3, 0, 2, 0, 2, -3, 0},
    {0, -1, 2, 2, 2, -3, 0},
    {1, 1, 2, 0, 2, 2, 0},
    {-1, 0, 2, -2, 1, -2, 0},
    {2, 0, 0, 0, 1, 2, 0},
    {1, 0, 0, 0, 2, -2, 0},
    {3, 0, 0, 0, 0, 2, 0},
    {0, 0, 2, 1, 2, 2, 0},
    {-1, 0, 0, 0, 2, 1, 0},
    {1, 0, 0, -4, 0, -1, 0},
    {-2, 0, 2, 2, 2, 1, 0},
    {-1, 0, 2, 4, 2, -2, 0},
    {2, 0, 0, -4, 0, -1, 0},
    {1, 1, 2, -2, 2, 1, 0},
    {1, 0, 2, 2, 1, -1, 0},
    {-2, 0, 2, 4, 2, -1, 0},
    {-1, 0, 4, 0, 2, 1, 0},
    {1, -1, 0, -2, 0, 1, 0},
    {2, 0, 2, -2, 1, 1, 0},
    {2, 0, 2, 2, 2, -1, 0},
    {1, 0, 0, 2, 1, -1, 0},
    {0, 0, 4, -2, 2, 1, 0},
    {3, 0, 2, -2, 2, 1, 0},
    {1, 0, 2, -2, 0, -1, 0},
    {0, 1, 2, 0, 1, 1, 0},
    {-1, -1, 0, 2, 1, 1, 0},
    {0, 0, -2, 0, 1, -1, 0},
    {0, 0, 2, -1, 2, -1, 0},
    {0, 1, 0, 2, 0, -1, 0},
    {1, 0, -2, -2, 0, -1, 0},
    {0, -1, 2, 0, 1, -1, 0},
    {1, 1, 0, -2, 1, -1, 0},
    {1, 0, -2, 2, 0, -1, 0},
    {2, 0, 0, 2, 0, 1, 0},
    {0, 0, 2, 4, 2, -1, 0},
    {0, 1, 0, 1, 0, 1, 0},
}};

// cos and sin of an angle.
struct Multiple {
  Real cos, sin;
};

Multiple Add(const Multiple& a, const Multiple& b) {
  return {a.cos * b.cos - a.sin * b.sin, a.sin * b.cos + a.cos * b.sin};
}

// The largest multiple of an argument in the table.
constexpr int kMaxMultiple = 4;

// A fundamental argument given in arcseconds, as degrees within one turn.
Real ArgumentDegrees(Real c0, Real c1, Real c2, Real c3, Real t) {
  Real arcseconds = c0 + t * (c1 + t * (c2 + t * c3));
  return Frac(arcseconds / 1296000) * 360;
}

}  // namespace

Real NutationLongitude(Real jde) {
  Real t = (jde - 2451545) / 36525;
  const std::array<Real, 5> degrees{
      ArgumentDegrees(485866.733L, 1717915922.633L, 31.31L, 0.064L, t),
      ArgumentDegrees(1287099.804L, 129596581.224L, -0.577L, -0.012L, t),
      ArgumentDegrees(335778.877L, 1739527263.137L, -13.257L, 0.011L, t),
      ArgumentDegrees(1072261.307L, 1602961601.328L, -6.891L, 0.019L, t),
      ArgumentDegrees(450160.28L, -6962890.539L, 7.455L, 0.008L, t)};
  // The sine of each term's argument, a sum of small multiples of the five
  // arguments, is built from the sines and cosines of those multiples by the
  // addition theorem: the same value as a sine per term, a fifth of the cost.
  std::array<std::array<Multiple, kMaxMultiple + 1>, 5> multiples;
  for (std::size_t i = 0; i < degrees.size(); ++i) {
    Real radians = DegToRad360(degrees[i]);
    Multiple once{ExtendedCos(radians), ExtendedSin(radians)};
    multiples[i][0] = {1, 0};
    for (int k = 1; k <= kMaxMultiple; ++k) multiples[i][k] = Add(multiples[i][k - 1], once);
  }
  Real sum = 0;
  for (const NutationTerm& term : kTerms) {
    Multiple angle{1, 0};
    const signed char factors[] = {term.l, term.lp, term.f, term.d, term.om};
    for (std::size_t i = 0; i < degrees.size(); ++i) {
      if (factors[i] == 0) continue;
      Multiple m = multiples[i][factors[i] < 0 ? -factors[i] : factors[i]];
      if (factors[i] < 0) m.sin = -m.sin;
      angle = Add(angle, m);
    }
    sum += (term.coefficient + term.rate * t) * angle.sin;
  }
  return sum * 0.0001L;
}

}  // namespace cal
