#pragma once

#include <QString>
#include <array>
#include <vector>

namespace rpt {

// Code 128 as the registration forms print the household number: subset C
// for pairs of digits, subset B for anything else printable in ASCII.
namespace code128 {

inline constexpr int kStartB = 104;
inline constexpr int kStartC = 105;
inline constexpr int kCodeB = 100;  // switch to B, from C
inline constexpr int kCodeC = 99;   // switch to C, from B
inline constexpr int kStop = 106;
inline constexpr int kQuietModules = 10;

// Bar and space widths of each symbol value, in modules (the stop has a
// seventh element, its final bar).
const std::array<std::array<int, 7>, 107>& Widths();

// The symbol values from the start code to the stop code, check included.
// Throws ReportError for an empty text or one with characters outside
// ASCII 32-126.
std::vector<int> Encode(const QString& text);

// The modules of the symbol, true for a bar, without quiet zones.
std::vector<bool> Modules(const std::vector<int>& values);

}  // namespace code128

}  // namespace rpt
