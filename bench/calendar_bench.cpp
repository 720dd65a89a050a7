// The lunar calendar: converting every day of 1901-2100 solar to lunar and
// back, cold (every year computed from nothing, once per change of year) and
// with the year state already computed; and the pieces a change of year costs.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "calendar/AlmanacWriter.h"
#include "calendar/JulianDay.h"
#include "calendar/TcnvLUN.h"

namespace {

using namespace cal;

std::string Two(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%.2d", n);
  return text;
}

// One day there and back, as the windows do it: set the year, convert. The
// way back runs in the lunar year of the day: a month 10 to 12 in January or
// February belongs to the lunar year before.
void RoundTrip(TcnvLUN& forward, TcnvLUN& backThisYear, TcnvLUN& backYearBefore,
               const CivilDate& date) {
  forward.SetSolarMonth(Two(date.month));
  forward.SetSolarDay(Two(date.day));
  forward.SolarToLunar();
  bool yearBefore = std::stoi(forward.LunarMonth()) >= 10 && date.month < 3;
  TcnvLUN& backward = yearBefore ? backYearBefore : backThisYear;
  backward.SetLunarMonth(forward.LunarMonth());
  if (backward.CanBeLeap()) backward.SetLeapFlag(forward.LeapFlag());
  backward.SetLunarDay(forward.LunarDay());
  backward.LunarToSolar();
  benchmark::DoNotOptimize(backward.SolarDay());
}

// One calendar, as in the program. A converter keeps the year it was set
// to, so the one set to the year before still serves the days of January
// and February that belong to that lunar year: every year is computed once.
long Sweep200Years(benchmark::State& state, bool computeOutsideTiming) {
  LunarCalendar calendar;
  if (computeOutsideTiming) state.PauseTiming();
  auto yearBefore = std::make_unique<TcnvLUN>(calendar);
  yearBefore->SetYear("1900");
  if (computeOutsideTiming) state.ResumeTiming();
  long days = 0;
  for (int year = 1901; year <= 2100; ++year) {
    if (computeOutsideTiming) state.PauseTiming();
    auto thisYear = std::make_unique<TcnvLUN>(calendar);
    thisYear->SetYear(std::to_string(year));
    TcnvLUN forward(calendar);
    forward.SetYear(std::to_string(year));
    if (computeOutsideTiming) state.ResumeTiming();
    for (Real day = DateToJulian(year, 1, 1); day < DateToJulian(year + 1, 1, 1); day += 1) {
      RoundTrip(forward, *thisYear, *yearBefore, JulianToDate(day));
      ++days;
    }
    yearBefore = std::move(thisYear);
  }
  return days;
}

void BM_Sweep200YearsCold(benchmark::State& state) {
  long days = 0;
  for (auto _ : state) days += Sweep200Years(state, false);
  state.counters["days"] =
      benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sweep200YearsCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Sweep200YearsStateReused(benchmark::State& state) {
  long days = 0;
  for (auto _ : state) days += Sweep200Years(state, true);
  state.counters["days"] =
      benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sweep200YearsStateReused)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a change of year costs when nothing is known: the year before is
// computed for its key, then the year itself.
void BM_SetUpYearFromNothing(benchmark::State& state) {
  int year = 1901;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SetUpLunarYear(year));
    year = year == 2100 ? 1901 : year + 1;
  }
}
BENCHMARK(BM_SetUpYearFromNothing)->Unit(benchmark::kMillisecond);

void BM_WriteAlmanac(benchmark::State& state) {
  const LunarYearState year = SetUpLunarYear(2020);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "calendar_bench_almanac";
  for (auto _ : state) WriteAlmanac(year, folder);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteAlmanac)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
