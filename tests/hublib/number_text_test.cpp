/*
 * Runs tables of inputs through the number formatting helpers: digit grouping, decimal rounding,
 * fixed-width codes and digit counting. The rows concentrate on the edges, such as signs, blanks,
 * halves and values too large for their width.
 */
#include <gtest/gtest.h>

#include "HubTestSupport.h"
#include "hublib/NumberText.h"

TEST(NumberText, PicNumInsertsSeparatorsAndMovesSigns) {
  struct Case {
    const char* in;
    int decimals;
    const char* out;
  } cases[] = {
      {"   1234567.50", 2, "    1,234,567.50"},
      {"-123456", -1, " -123,456"},
      {"  12345.6", -1, "   12,345.6"},
      {"+1234", -1, "+1,234"},
      {"123", -1, "123"},
      {"1234567", 0, "1,234,567"},
      {"   1234", 0, "    1,234"},
      {"12a", 1, "*.*"},
      {"1*3", 0, "*"},
      {"12 ", -1, "***"},
      {"     ", 2, "  .  "},
      {"", 2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hub::pic_num(c.in, c.decimals), c.out) << "[" << c.in << "] " << c.decimals;
  }
}

TEST(NumberText, RoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    int n;
    double out;
  } cases[] = {
      {1.25, 1, 1.3},   {-1.25, 1, -1.3},    {1.24, 1, 1.2},       {-1.24, 1, -1.2},
      {1.005, 2, 1.01}, {2.675, 2, 2.68},    {1234.5, -2, 1200.0}, {1250.0, -2, 1300.0},
      {-0.5, 0, -1.0},  {2.4999999, 0, 2.0}, {0.0, 2, 0.0},        {-1250.0, -2, -1300.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(hub::round(c.value, 0, c.n), c.out) << c.value << " to " << c.n;
  }
}

TEST(NumberText, Y4itoaRunsOnInBase36) {
  struct Case {
    long value;
    int width;
    const char* out;
  } cases[] = {
      {9, 1, "9"},     {10, 1, "A"},     {35, 1, "Z"},    {36, 1, "1"},        {5, 2, "05"},
      {99, 2, "99"},   {100, 2, "A0"},   {359, 2, "H7"},  {360, 2, "A0"},      {7, 3, "007"},
      {999, 3, "999"}, {1000, 3, "A00"}, {42, 4, "0042"}, {123456, 4, "1234"}, {3, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hub::y4itoa(c.value, c.width), c.out) << c.value << " width " << c.width;
  }
}

TEST(NumberText, GetDecLenCountsDigits) {
  struct Case {
    double value;
    int integers, decimals;
  } cases[] = {
      {123.45, 3, 2}, {-12.5, 3, 1}, {0.125, 0, 3}, {100.0, 3, 0}, {0.0, 0, 0}, {7.123456789, 1, 8},
  };
  for (const auto& c : cases) {
    hub::GetDecLen00 g;
    g.assignVal(c.value);
    g.process();
    EXPECT_EQ(g.integers(), c.integers) << c.value;
    EXPECT_EQ(g.decimals(), c.decimals) << c.value;
  }
}
