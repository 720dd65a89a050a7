/*
 * Checks the lookups that turn calendar numbers into Chinese text, at the ends of their ranges and
 * just beyond. Numbers outside a table give an empty or partial text instead of an error.
 */
#include <gtest/gtest.h>

#include "calendar/CalendarNames.h"

namespace cal {
namespace {

TEST(CalendarNames, TablesAndTheirEdges) {
  EXPECT_EQ(SolarTermName(1), "小寒");
  EXPECT_EQ(SolarTermName(24), "冬至");
  // Terms 25 to 48 repeat the names, so a count may run on into the next year.
  EXPECT_EQ(SolarTermName(25), "小寒");
  EXPECT_EQ(SolarTermName(48), "冬至");
  EXPECT_EQ(SolarTermName(0), "");
  EXPECT_EQ(SolarTermName(49), "");

  EXPECT_EQ(LunarMonthName(1), "    正");
  EXPECT_EQ(LunarMonthName(5), "    五");
  EXPECT_EQ(LunarMonthName(11), "  十一");
  EXPECT_EQ(LunarMonthName(104), "閏  四");
  EXPECT_EQ(LunarMonthName(112), "閏十二");
  EXPECT_EQ(LunarMonthName(113), "閏");
  EXPECT_EQ(LunarMonthName(0), "  ");

  EXPECT_EQ(SolarMonthName(1), "  一月");
  EXPECT_EQ(SolarMonthName(12), "十二月");
  EXPECT_EQ(SolarMonthName(13), "");

  EXPECT_EQ(LunarDayName(1), "初一");
  EXPECT_EQ(LunarDayName(20), "二十");
  EXPECT_EQ(LunarDayName(21), "廿一");
  EXPECT_EQ(LunarDayName(30), "三十");
  EXPECT_EQ(LunarDayName(0), "");
  EXPECT_EQ(LunarDayName(31), "");

  EXPECT_EQ(StemName(0), "甲");
  // Negative indexes arise from (year - 1984) % 10, whose sign follows the year: 1983 gives -1, 癸.
  EXPECT_EQ(StemName(-1), "癸");
  EXPECT_EQ(StemName(10), "甲");
  EXPECT_EQ(StemName(19), "癸");
  EXPECT_EQ(BranchName(-12), "子");
  EXPECT_EQ(BranchName(-1), "亥");
  EXPECT_EQ(BranchName(23), "亥");
  EXPECT_EQ(BranchName(24), "");

  EXPECT_EQ(WeekdayName(2451544.5L), "星期六");  // 2000-01-01
  // Julian days turn at noon but weekdays at midnight, so the name changes at .5.
  EXPECT_EQ(WeekdayName(2451545.4L), "星期六");  // later that day
  EXPECT_EQ(WeekdayName(2451545.5L), "星期日");
}

}  // namespace
}  // namespace cal
