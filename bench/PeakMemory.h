#pragma once
// The peak resident size of the benchmark's process so far, as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace bench {

inline void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace bench
