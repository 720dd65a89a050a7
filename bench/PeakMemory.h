#pragma once
// The peak resident size of the benchmark's process: read, started again,
// and reported as a counter.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>

namespace bench {

// A size of /proc/self/status (format: "VmHWM: %ld"), in MB.
inline double statusMb(const char* format) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::sscanf(line, format, &kb) == 1) break;
  std::fclose(status);
  return static_cast<double>(kb) / 1024.0;
}

// The highest resident size of this process so far, in MB.
inline double peakMb() {
  return statusMb("VmHWM: %ld");
}

// The resident size now, in MB.
inline double residentMb() {
  return statusMb("VmRSS: %ld");
}

// Starts the high-water mark again at the resident size of now (memory
// freed before handed back first), so that peakMb() tells the peak of what
// runs after; the size now, in MB.
inline double resetPeakMb() {
  ::malloc_trim(0);
  if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", refs);
    std::fclose(refs);
  }
  return peakMb();
}

inline void ReportPeakMemory(benchmark::State& state) {
  state.counters["peak_MB"] = peakMb();
}

}  // namespace bench
