// Info mode as a login script runs it: TERMELLO /O Info:BENCH.DAT on a database of up to 9 999
// records with its output going to a file, timed from the process start to its exit (wall clock,
// fork to wait), against TERMELLO printing its usage text (no arguments) in the same run. Both
// are started the same number of times, alternately, so that the machine's state is the same
// for both. About one record in seven is due, spread over the data file.
// One line per program: "<what> n=<records> runs=<k> mean_ms=<t> min_ms=<t> max_ms=<t>", then
// "info_minus_usage_ms mean=<t> min=<t>".
//
// Usage: info_mode_bench [records]   (100 to 9999, default 9999); runs in a temporary folder of its
// own.
#include <cstdio>
#include <string>

#include "bench_args.hpp"
#include "info_database.hpp"
#include "scratch_dir.hpp"
#include "timed_spawn.hpp"

namespace {

using termello::bench::RunTimes;

constexpr int kRuns = 20;

void Report(const char* what, int n, const RunTimes& f) {
  std::printf("%s n=%d runs=%zu mean_ms=%.2f min_ms=%.2f max_ms=%.2f\n", what, n, f.ms.size(), f.Mean(), f.Min(),
              f.Max());
}

}  // namespace

int main(int argc, char** argv) {
  const termello::bench::CommandLine cl(argc, argv, "[records]",
                                        "  records  appointments in the database, 100 to 9999 (default 9999)");
  const int n = cl.OptionalSize("records", 9999, 100, 9999);
  const termello::bench::ScratchDir scratch(cl);
  termello::bench::MakeInfoDatabase(termello::bench::InfoAppointments(n));

  const std::string binary = TERMELLO_BINARY;
  RunTimes info, usage;
  for (int run = 0; run < kRuns; ++run) {
    const double u = termello::bench::TimedRun({binary}, 1);
    const double i = termello::bench::TimedRun({binary, "/O", "Info:BENCH.DAT"}, 0);
    if (u < 0 || i < 0) {
      std::fprintf(stderr, "benchmark run failed: TERMELLO %s\n", u < 0 ? "(usage)" : "/O Info:BENCH.DAT");
      return 1;
    }
    usage.ms.push_back(u);
    info.ms.push_back(i);
  }
  const long lines = termello::bench::LinesOf("out.txt");
  Report("usage_text", n, usage);
  Report("info_mode_to_file", n, info);
  std::printf("info_minus_usage_ms mean=%.2f min=%.2f due_lines=%ld\n", info.Mean() - usage.Mean(),
              info.Min() - usage.Min(), lines);
  return 0;
}
