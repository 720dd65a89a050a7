#pragma once
#include <cstdint>

namespace xb {

// Where DATE() and DATETIME() read the time; injected so that tests and
// callers control it.
struct ExprClock {
  virtual ~ExprClock() = default;
  virtual std::int32_t todayJulian() const = 0;
  virtual std::int32_t nowMillis() const = 0;  // since local midnight
};

// The machine's local clock, for callers that inject none.
const ExprClock& systemExprClock();

}  // namespace xb
