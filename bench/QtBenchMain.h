#pragma once
// The main of a benchmark program whose work needs Qt's core application
// (the dataset and table layers): one application, then the benchmarks.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace bench {

inline int runWithQtCore(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
