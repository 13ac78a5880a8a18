// CPU timing of the benchmarks: an operation run kRuns times, each after its preparation
// (which is not timed), reported as mean and worst CPU milliseconds of this process.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace termello::bench {

inline constexpr int kRuns = 50;

inline double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Mean and worst CPU milliseconds of one measured operation.
struct CpuFigures {
  double meanCpuMs = 0;
  double maxCpuMs = 0;
};

inline CpuFigures Measure(const char* op, int n, const std::function<void()>& prepare,
                          const std::function<void()>& run) {
  CpuFigures f;
  for (int i = 0; i < kRuns; ++i) {
    if (prepare) prepare();
    const double a = CpuMs();
    run();
    const double t = CpuMs() - a;
    f.meanCpuMs += t;
    f.maxCpuMs = std::max(f.maxCpuMs, t);
  }
  f.meanCpuMs /= kRuns;
  std::printf("%s n=%d runs=%d mean_cpu_ms=%.3f max_cpu_ms=%.3f\n", op, n, kRuns, f.meanCpuMs, f.maxCpuMs);
  std::fflush(stdout);
  return f;
}

}  // namespace termello::bench
