// The Info run's start against a reminder program's on the same appointments and the same day:
// TERMELLO /O Info:BENCH.DAT with its output going to a file, and remind on a reminder file of the
// same records (each with its preparation period as the days it warns ahead), both started as a
// login script starts them and timed from the start to the exit (wall clock). The two take turns,
// so that both see the same machine; the processor time each used (user and system) is reported
// beside the wall time. remind comes from its Debian package (apt-get install
// remind); where it is missing the Info run is timed alone and the ratio is "none".
// Per size: "info n=<records> runs=<k> median_ms=<t> min_ms=<t> cpu_median_ms=<t> due_lines=<l>",
// the same line for remind, then "ratio n=<records> median=<info/remind> min=<info/remind>
// cpu_median=<info/remind>".
//
// Usage: info_start_bench [--runs=K] [--termello=PATH] [records ...] (see kDetails); runs in a
// temporary folder of its own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench_args.hpp"
#include "info_database.hpp"
#include "scratch_dir.hpp"
#include "timed_spawn.hpp"

namespace {

using termello::bench::RunTimes;
using termello::bench::TimedRun;

constexpr const char* kUsage = "[--runs=K] [--termello=PATH] [records ...]";
constexpr const char* kDetails =
    "  records     appointments in the database, 1 to 9999 (default: 1 and 9999)\n"
    "  --runs      starts of each program per size, 1 to 1000 (default 50)\n"
    "  --termello  the planner to start (default: the one built beside this benchmark)";
constexpr int kMaxRecords = 9999;
constexpr int kMaxRuns = 1000;

// remind as the shell would find it; empty when it is not installed.
std::string RemindProgram() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string dir(rest.substr(0, colon));
    const std::string candidate = (dir.empty() ? "." : dir) + "/remind";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return {};
}

struct Side {
  RunTimes wall, cpu;
};

void Report(const char* what, int n, const Side& s, long lines) {
  std::printf("%s n=%d runs=%zu median_ms=%.2f min_ms=%.2f cpu_median_ms=%.2f due_lines=%ld\n", what, n,
              s.wall.ms.size(), s.wall.Median(), s.wall.Min(), s.cpu.Median(), lines);
}

// One size: the database and its reminder file made anew, then both programs in turn.
bool RunSize(int n, int runs, const std::string& termello, const std::string& remind) {
  const auto list = termello::bench::InfoAppointments(n);
  termello::bench::MakeInfoDatabase(list);
  termello::bench::WriteReminders(list, "bench.rem");
  Side info, rem;
  for (int r = 0; r < runs; ++r) {
    double iCpu = 0, mCpu = 0;
    const double i = TimedRun({termello, "/O", "Info:BENCH.DAT"}, 0, "info.txt", &iCpu);
    // -q: no timed reminders queued, -r: no RUN directives; the day is today, as for the Info run.
    const double m = remind.empty() ? 0 : TimedRun({remind, "-q", "-r", "bench.rem"}, 0, "remind.txt", &mCpu);
    if (i < 0 || m < 0) {
      std::fprintf(stderr, "benchmark run failed: %s\n", i < 0 ? "TERMELLO /O Info:BENCH.DAT" : "remind");
      return false;
    }
    info.wall.ms.push_back(i);
    info.cpu.ms.push_back(iCpu);
    if (!remind.empty()) {
      rem.wall.ms.push_back(m);
      rem.cpu.ms.push_back(mCpu);
    }
  }
  Report("info", n, info, termello::bench::LinesOf("info.txt"));
  if (remind.empty()) {
    std::printf("remind n=%d missing (apt-get install remind)\nratio n=%d none\n", n, n);
  } else {
    // remind's output has a heading and a blank line between the reminders.
    Report("remind", n, rem, termello::bench::LinesOf("remind.txt"));
    const double cpu = rem.cpu.Median() > 0 ? info.cpu.Median() / rem.cpu.Median() : 0;
    std::printf("ratio n=%d median=%.2f min=%.2f cpu_median=%.2f\n", n, info.wall.Median() / rem.wall.Median(),
                info.wall.Min() / rem.wall.Min(), cpu);
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const termello::bench::CommandLine cl(argc, argv, kUsage, kDetails);
  std::vector<int> sizes;
  int runs = 50;
  std::string termello = TERMELLO_BINARY;
  for (const std::string_view a : cl.Args()) {
    if (const auto k = cl.Value(a, "--runs")) {
      runs = cl.Number(*k, "--runs", 1, kMaxRuns);
    } else if (const auto p = cl.Value(a, "--termello")) {
      if (p->empty() || ::access(std::string(*p).c_str(), X_OK) != 0)
        cl.Fail("--termello must name a program, not \"" + std::string(*p) + "\"");
      termello = std::string(*p);
    } else {
      sizes.push_back(cl.Size(a, "records", 1, kMaxRecords));
    }
  }
  if (sizes.empty()) sizes = {1, kMaxRecords};
  // A relative path names the program from where the benchmark was started.
  if (termello.front() != '/') termello = std::string(std::filesystem::absolute(termello));
  const std::string remind = RemindProgram();
  if (remind.empty())
    std::fprintf(stderr, "info_start_bench: remind is not installed (apt-get install remind): no ratio\n");
  const termello::bench::ScratchDir scratch(cl);
  for (const int n : sizes) {
    scratch.Empty(cl);
    if (!RunSize(n, runs, termello, remind)) return 1;
  }
  return 0;
}
