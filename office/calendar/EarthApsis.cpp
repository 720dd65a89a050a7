/*
 * Finds when the Earth is nearest to or farthest from the Sun: a mean instant, quadratic in the
 * orbit count k, plus five periodic terms whose amplitudes depend on whether k is whole.
 */
#include "calendar/EarthApsis.h"

namespace cal {

Real EarthApsisJDE(Real k) {
  Real jde = 2451547.507L + 365.2596358L * k + 0.0000000158L * k * k;
  Real a1 = 328.41L + 132.788585L * k;
  Real a2 = 316.13L + 584.903153L * k;
  Real a3 = 346.2L + 450.380738L * k;
  Real a4 = 136.95L + 659.306737L * k;
  Real a5 = 249.52L + 329.653368L * k;
  if (Frac(k) == 0) {
    jde += 1.278L * SinDeg(a1) - 0.055L * SinDeg(a2) - 0.091L * SinDeg(a3) - 0.056L * SinDeg(a4) -
           0.045L * SinDeg(a5);
  } else {
    jde += -1.352L * SinDeg(a1) + 0.061L * SinDeg(a2) + 0.062L * SinDeg(a3) + 0.029L * SinDeg(a4) +
           0.031L * SinDeg(a5);
  }
  return jde;
}

Real AphelionIndex(int year) {
  // For 2000 this gives 0.5, half an orbit after the January perihelion.
  return Round((year - 2000.01L) * 0.99997L) + 0.5L;
}

}  // namespace cal
