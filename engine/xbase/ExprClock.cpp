/*
 * Supplies the default ExprClock, which reads the system's real-time clock at each call and
 * converts it to local time.
 */
#include "xbase/ExprClock.h"

#include <ctime>

#include "xbase/Date.h"

namespace xb {
namespace {

class SystemExprClock final : public ExprClock {
 public:
  std::int32_t todayJulian() const override {
    const std::tm t = localNow(nullptr);
    return date::julianFromYmd(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  }
  std::int32_t nowMillis() const override {
    timespec ts{};
    const std::tm t = localNow(&ts);
    // 01:02:03 and half a second gives 3723 * 1000 + 500 = 3723500.
    return ((t.tm_hour * 60 + t.tm_min) * 60 + t.tm_sec) * 1000 +
           static_cast<std::int32_t>(ts.tv_nsec / 1000000);
  }

 private:
  static std::tm localNow(timespec* out) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (out) *out = ts;
    std::tm t{};
    const time_t seconds = ts.tv_sec;
    localtime_r(&seconds, &t);
    return t;
  }
};

}  // namespace

const ExprClock& systemExprClock() {
  // Created on first use and kept until the program ends, so callers may hold the reference.
  static const SystemExprClock clock;
  return clock;
}

}  // namespace xb
