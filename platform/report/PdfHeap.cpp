/*
 * Raises the process-wide malloc limits while at least one PdfHeap lives, counted in writers;
 * without glibc only the counting happens.
 */
#include "report/PdfHeap.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rpt {

namespace {

std::atomic<int> writers{0};

#if defined(__GLIBC__)
constexpr int kUsualLimit = 128 * 1024;      // the library's starting values
constexpr int kMapAbove = 32 * 1024 * 1024;  // the largest it takes
constexpr int kTrimAbove = 64 * 1024 * 1024;
#endif

}  // namespace

PdfHeap::PdfHeap() {
  // fetch_add returns the count before it, so only the first object changes the limits.
  if (writers.fetch_add(1) != 0) return;
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kMapAbove);
  mallopt(M_TRIM_THRESHOLD, kTrimAbove);
#endif
}

PdfHeap::~PdfHeap() {
  if (writers.fetch_sub(1) != 1) return;
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, kUsualLimit);
  mallopt(M_TRIM_THRESHOLD, kUsualLimit);
  malloc_trim(0);
#endif
}

}  // namespace rpt
