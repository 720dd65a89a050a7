/*
 * Runs three validators over tables of good and bad texts. Their results differ in sense: chk_id
 * and chk_tim give 0 for a valid text, while chk_pno gives 1 for valid and -1 for invalid.
 */
#include <gtest/gtest.h>

#include "hublib/Checks.h"

TEST(Checks, IdentityNumbers) {
  struct Case {
    const char* id;
    int result;
  } cases[] = {
      {"A123456789", 0}, {"A123456788", 1}, {"A323456789", 1}, {"A143456789", 1},
      {"Z120123453", 0}, {"I220123456", 0}, {"O120123455", 0}, {"W220123454", 0},
      {"a123456789", 1}, {"A12345678", 1},  {"A12345678X", 1}, {"A1234#6789", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(hub::chk_id(c.id), c.result) << c.id;
}

// The weights are 1, 2, 1, 2, 1, 2, 4, 1, and the digits of each product are added: 04595257 gives
// 0+8+5+9+5+4+2+7 = 40, a multiple of ten, while 04595258 gives 41.
TEST(Checks, EightDigitNumbers) {
  struct Case {
    const char* number;
    int result;
  } cases[] = {
      {"04595257", 1},
      {"04595258", -1},
      {"12340670", 1},  // seventh digit 7: the sum without it
                        // plus 1 is 20
      {"12341670", 1},  // seventh digit 7: the sum without it is 20
      {"12340672", -1},
      {"1234567", -1},
      {"1234567a", -1},
      {"123456789", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(hub::chk_pno(c.number), c.result) << c.number;
}

// 24:00 is the latest time accepted, and hours need two digits.
TEST(Checks, Times) {
  struct Case {
    const char* time;
    int result;
  } cases[] = {
      {"24:00", 0},    {"24:01", 1},    {"00:00", 0}, {"23:59", 0}, {"25:00", 1},    {"23:60", 1},
      {"23:59:59", 0}, {"23:59:60", 1}, {"9:00", 1},  {"ab:cd", 1}, {"12:3x:00", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(hub::chk_tim(c.time), c.result) << c.time;
}
