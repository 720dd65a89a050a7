/*
 * Computes the dynamical-time Julian day of a new moon, quarter or full moon from its lunation
 * number. A mean instant, polynomial in the lunation count, is corrected by a table of periodic
 * terms chosen by phase, by an extra amount for the quarters, and by small planetary terms. The
 * tables are constant and nothing is kept between calls, so a result depends only on the
 * arguments.
 */
#include "calendar/MoonPhase.h"

#include <array>
#include <cmath>

#include "calendar/ExtendedTrig.h"

namespace cal {

namespace {

// One periodic term: coefficient times E^ePower times sin(aM M + aMp M' + aF F
// + aOm Ω).
struct PhaseTerm {
  // In days, since it is added straight to the Julian day.
  Real coefficient;
  // The smallest terms keep ePower 0 even where aM is not zero, as E would hardly change them.
  signed char ePower, aM, aMp, aF, aOm;
};

// Runs from the largest effect to the smallest: 0.40720 day is nearly ten hours, 0.00002 day under
// two seconds.
constexpr std::array<PhaseTerm, 25> kNewMoonTerms{{
    {-0.40720L, 0, 0, 1, 0, 0}, {0.17241L, 1, 1, 0, 0, 0},    {0.01608L, 0, 0, 2, 0, 0},
    {0.01039L, 0, 0, 0, 2, 0},  {0.00739L, 1, -1, 1, 0, 0},   {-0.00514L, 1, 1, 1, 0, 0},
    {0.00208L, 2, 2, 0, 0, 0},  {-0.00111L, 0, 0, 1, -2, 0},  {-0.00057L, 0, 0, 1, 2, 0},
    {0.00056L, 1, 1, 2, 0, 0},  {-0.00042L, 0, 0, 3, 0, 0},   {0.00042L, 1, 1, 0, 2, 0},
    {0.00038L, 1, 1, 0, -2, 0}, {-0.00024L, 1, -1, 2, 0, 0},  {-0.00017L, 0, 0, 0, 0, 1},
    {-0.00007L, 0, 2, 1, 0, 0}, {0.00004L, 0, 0, 2, -2, 0},   {0.00004L, 0, 3, 0, 0, 0},
    {0.00003L, 0, 1, 1, -2, 0}, {0.00003L, 0, 0, 2, 2, 0},    {-0.00003L, 0, 1, 1, 2, 0},
    {0.00003L, 0, -1, 1, 2, 0}, {-0.00002L, 0, -1, 1, -2, 0}, {-0.00002L, 0, 1, 3, 0, 0},
    {0.00002L, 0, 0, 4, 0, 0},
}};

// The angle combinations and their order match the new moon table; only the first seven
// coefficients differ.
constexpr std::array<PhaseTerm, 25> kFullMoonTerms{{
    {-0.40614L, 0, 0, 1, 0, 0}, {0.17302L, 1, 1, 0, 0, 0},    {0.01614L, 0, 0, 2, 0, 0},
    {0.01043L, 0, 0, 0, 2, 0},  {0.00734L, 1, -1, 1, 0, 0},   {-0.00515L, 1, 1, 1, 0, 0},
    {0.00209L, 2, 2, 0, 0, 0},  {-0.00111L, 0, 0, 1, -2, 0},  {-0.00057L, 0, 0, 1, 2, 0},
    {0.00056L, 1, 1, 2, 0, 0},  {-0.00042L, 0, 0, 3, 0, 0},   {0.00042L, 1, 1, 0, 2, 0},
    {0.00038L, 1, 1, 0, -2, 0}, {-0.00024L, 1, -1, 2, 0, 0},  {-0.00017L, 0, 0, 0, 0, 1},
    {-0.00007L, 0, 2, 1, 0, 0}, {0.00004L, 0, 0, 2, -2, 0},   {0.00004L, 0, 3, 0, 0, 0},
    {0.00003L, 0, 1, 1, -2, 0}, {0.00003L, 0, 0, 2, 2, 0},    {-0.00003L, 0, 1, 1, 2, 0},
    {0.00003L, 0, -1, 1, 2, 0}, {-0.00002L, 0, -1, 1, -2, 0}, {-0.00002L, 0, 1, 3, 0, 0},
    {0.00002L, 0, 0, 4, 0, 0},
}};

// First and last quarter share this table and are told apart only by the sign of w in
// MoonPhaseJDE. The leading term reaches about 15 hours.
constexpr std::array<PhaseTerm, 25> kQuarterTerms{{
    {-0.62801L, 0, 0, 1, 0, 0}, {0.17172L, 1, 1, 0, 0, 0},    {-0.01183L, 1, 1, 1, 0, 0},
    {0.00862L, 0, 0, 2, 0, 0},  {0.00804L, 0, 0, 0, 2, 0},    {0.00454L, 1, -1, 1, 0, 0},
    {0.00204L, 2, 2, 0, 0, 0},  {-0.00180L, 0, 0, 1, -2, 0},  {-0.00070L, 0, 0, 1, 2, 0},
    {-0.00040L, 0, 0, 3, 0, 0}, {-0.00034L, 1, -1, 2, 0, 0},  {0.00032L, 1, 1, 0, 2, 0},
    {0.00032L, 1, 1, 0, -2, 0}, {-0.00028L, 2, 2, 1, 0, 0},   {0.00027L, 1, 1, 2, 0, 0},
    {-0.00017L, 0, 0, 0, 0, 1}, {-0.00005L, 0, -1, 1, -2, 0}, {0.00004L, 0, 0, 2, 2, 0},
    {-0.00004L, 0, 1, 1, 2, 0}, {0.00004L, 0, -2, 1, 0, 0},   {0.00003L, 0, 1, 1, -2, 0},
    {0.00003L, 0, 3, 0, 0, 0},  {0.00002L, 0, 0, 2, -2, 0},   {0.00002L, 0, -1, 1, 2, 0},
    {-0.00002L, 0, 1, 3, 0, 0},
}};

// A sine of amplitude coefficient, in days, whose angle in degrees is a0 + a1 k + a2 T². The
// largest amplitude, 0.000325 day, is about 28 seconds.
struct PlanetaryTerm {
  Real a0, a1, a2, coefficient;
};

// A1 carries a T² term; the others are linear in k.
constexpr std::array<PlanetaryTerm, 14> kPlanetaryTerms{{
    {299.77L, 0.107408L, -0.009173L, 0.000325L},
    {251.88L, 0.016321L, 0, 0.000165L},
    {251.83L, 26.651886L, 0, 0.000164L},
    {349.42L, 36.412478L, 0, 0.000126L},
    {84.66L, 18.206239L, 0, 0.000110L},
    {141.74L, 53.303771L, 0, 0.000062L},
    {207.14L, 2.453732L, 0, 0.000060L},
    {154.84L, 7.30686L, 0, 0.000056L},
    {34.52L, 27.261239L, 0, 0.000047L},
    {207.19L, 0.121824L, 0, 0.000042L},
    {291.34L, 1.844379L, 0, 0.000040L},
    {161.72L, 24.198154L, 0, 0.000037L},
    {239.56L, 25.513099L, 0, 0.000035L},
    {331.55L, 3.592518L, 0, 0.000023L},
}};

}  // namespace

// Lunation 0 is the new moon of 6 January 2000; negative numbers count back from it.
Real MoonPhaseJDE(long lunation, MoonPhase phase) {
  const int phaseIndex = static_cast<int>(phase);
  // The numeric value of the phase counts quarter lunations after the new moon, so changing the
  // enumerators' values would move the instants by days.
  const Real k = lunation + phaseIndex / 4.0L;
  // Julian centuries from 2000, at 1236.85 lunations to the century.
  const Real t = k / 1236.85L;
  const Real t2 = t * t;
  const Real t3 = t2 * t;
  const Real t4 = t3 * t;

  Real jde = 2451550.09765L + 29.530588853L * k + 0.0001337L * t2 - 0.000000150L * t3 +
             0.00000000073L * t4;
  // The next four angles are M, M', F and Ω of the term tables, in radians for the sine and cosine
  // below.
  const Real m = DegToRad360(2.5534L + 29.10535669L * k - 0.0000218L * t2 - 0.00000011L * t3);
  const Real mp = DegToRad360(201.5643L + 385.81693528L * k + 0.0107438L * t2 + 0.00001239L * t3 -
                              0.000000058L * t4);
  const Real f = DegToRad360(160.7108L + 390.67050274L * k - 0.0016341L * t2 - 0.00000227L * t3 +
                             0.000000011L * t4);
  const Real om = DegToRad360(124.7746L - 1.5637558L * k + 0.0020691L * t2 + 0.00000215L * t3);
  // Follows the slowly shrinking eccentricity of the Earth's orbit: 1 at t = 0, about 0.99748 a
  // century later.
  const Real e = 1 - 0.002516L * t - 0.0000074L * t2;

  const auto& terms = phase == MoonPhase::kNew    ? kNewMoonTerms
                      : phase == MoonPhase::kFull ? kFullMoonTerms
                                                  : kQuarterTerms;
  for (const PhaseTerm& term : terms) {
    // A power other than 0 or 1 counts as 2.
    Real factor = term.ePower == 0 ? 1 : term.ePower == 1 ? e : e * e;
    jde += term.coefficient * factor *
           ExtendedSin(term.aM * m + term.aMp * mp + term.aF * f + term.aOm * om);
  }
  if (phase == MoonPhase::kFirstQuarter || phase == MoonPhase::kLastQuarter) {
    Real w = 0.00306L - 0.00038L * e * ExtendedCos(m) + 0.00026L * ExtendedCos(mp) -
             0.00002L * ExtendedCos(mp - m) + 0.00002L * ExtendedCos(mp + m) +
             0.00002L * ExtendedCos(2 * f);
    // The quarters lie on opposite sides of the full moon, so w, about 4.4 minutes, delays the
    // first and advances the last.
    jde += phase == MoonPhase::kFirstQuarter ? w : -w;
  }
  for (const PlanetaryTerm& term : kPlanetaryTerms) {
    // The same terms serve the four phases; k keeps its quarter fraction here, so the angles
    // belong to the phase itself and not to the new moon before it.
    jde += term.coefficient * ExtendedSin(DegToRad360(term.a0 + term.a1 * k + term.a2 * t2));
  }
  return jde;
}

}  // namespace cal
