// Numbers as fixed-point text (STR(), ROUND(), numeric fields): a number that
// is a whole count of hundredths gives exactly that count's digits at every
// number of places, rounded half away from zero on those decimal digits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "xbase/ExprNumberText.h"
#include "xbase/FieldCodec.h"

namespace xb {
namespace {

// The text of hundredths/100 at `places` (0 to 4), worked out on integers.
std::string expectedText(long long hundredths, int places) {
  long long count = std::llabs(hundredths);
  long long scale = 1;
  if (places < 2) {
    const long long cut = places == 0 ? 100 : 10;
    count = (count + cut / 2) / cut;
  } else {
    for (int i = 2; i < places; ++i) scale *= 10;
    count *= scale;
  }
  long long unit = 1;
  for (int i = 0; i < places; ++i) unit *= 10;
  std::string text = (hundredths < 0 && count != 0 ? "-" : "") + std::to_string(count / unit);
  if (places == 0) return text;
  const std::string fraction = std::to_string(count % unit);
  return text + "." + std::string(places - fraction.size(), '0') + fraction;
}

TEST(NumberText, HundredthsAtEveryPlaceMatchTheirDecimalDigits) {
  const long long starts[] = {-100005, -1005, 0, 995, 123400, 99999950, 99999999999900LL};
  for (long long start : starts) {
    for (long long k = start; k < start + 1200; ++k) {
      const double value = static_cast<double>(k) / 100;
      for (int places = 0; places <= 4; ++places) {
        SCOPED_TRACE(std::to_string(k) + " hundredths at " + std::to_string(places));
        const std::string want = expectedText(k, places);
        char text[fieldcodec::kFixedBuffer];
        const std::size_t length = fieldcodec::roundedFixed(value, places, text);
        ASSERT_EQ(std::string(text, length), want);
        std::string str;
        expr::number::format(value, 20, places, str);
        ASSERT_EQ(str, std::string(20 - want.size(), ' ') + want);
      }
    }
  }
}

// Sums that miss their hundredths by a bit of binary, numbers too large or
// with more places than a count of units holds, and what is not a number.
TEST(NumberText, NumbersOffAWholeCountTakeTheirShortestText) {
  struct Case {
    double value;
    int places;
    const char* text;
  };
  const Case cases[] = {
      {0.1 + 0.2, 2, "0.30"},
      {1.15 * 3, 2, "3.45"},
      {-0.07 * 3, 3, "-0.210"},
      {2.675, 2, "2.68"},
      {-2.675, 2, "-2.68"},
      {1.0000000001, 9, "1.000000000"},
      {123456789.123456789, 9, "123456789.123456790"},
      {1e15, 0, "1000000000000000"},
      {12345678901234567.0, 1, "12345678901234568.0"},
      {0.5e-9, 9, "0.000000001"},
      {-0.4e-9, 9, "0.000000000"},
      {-0.0, 2, "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char text[fieldcodec::kFixedBuffer];
    const std::size_t length = fieldcodec::roundedFixed(c.value, c.places, text);
    EXPECT_EQ(std::string(text, length), c.text);
  }
  char text[fieldcodec::kFixedBuffer];
  EXPECT_EQ(fieldcodec::roundedFixed(std::numeric_limits<double>::infinity(), 2, text), 0u);
  EXPECT_EQ(fieldcodec::roundedFixed(std::numeric_limits<double>::quiet_NaN(), 0, text), 0u);
}

}  // namespace
}  // namespace xb
