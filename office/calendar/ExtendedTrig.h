#pragma once

// Sine and cosine in extended precision. The C library computes the long
// double forms in software (about 200 ns a call); the x87 instructions give
// the same 64-bit mantissa several times faster, which the solar-term
// iteration (hundreds of series terms per step) needs. The arguments here stay
// far below the 2^63 limit of the instructions.

#include <cmath>

namespace cal {

inline long double ExtendedSin(long double x) {
#if defined(__x86_64__) || defined(__i386__)
  long double result;
  __asm__("fsin" : "=t"(result) : "0"(x));
  return result;
#else
  return std::sin(x);
#endif
}

inline long double ExtendedCos(long double x) {
#if defined(__x86_64__) || defined(__i386__)
  long double result;
  __asm__("fcos" : "=t"(result) : "0"(x));
  return result;
#else
  return std::cos(x);
#endif
}

}  // namespace cal
