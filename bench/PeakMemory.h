#pragma once
// The process's high-water mark of resident memory, as a benchmark counter.
// It is the process's, not the benchmark's: run one benchmark at a time
// (--benchmark_filter) to read it for that one.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace bench {

inline void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace bench
