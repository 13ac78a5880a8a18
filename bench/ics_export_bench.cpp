// termello-ics on a database of N appointments (the Info run's, info_database.hpp) written to a
// file, against the same program on a database of one appointment in the same run: what one
// record costs (the difference divided by N - 1, wall clock and processor time) and the largest
// resident memory of each run, also as a share of 6 MiB, the most the export should need at
// 9 999 records. The two sizes take turns. The kernel counts a started program's memory from
// that of the process that started it, so the databases are made in a child process and this
// one stays small; its own largest resident memory is printed as the floor of the figures.
// Lines: "ics_export n=<N> runs=<k> median_ms=<t> cpu_median_ms=<t> max_rss_kib=<m>", the same
// for n=1, then "per_record n=<N> wall_us=<t> cpu_us=<t> rss_of_6mib=<share> floor_rss_kib=<m>".
//
// Usage: ics_export_bench [--runs=K] [--ics=PATH] [records] (see kDetails); runs in a temporary
// folder of its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench_args.hpp"
#include "info_database.hpp"
#include "scratch_dir.hpp"
#include "timed_spawn.hpp"

namespace {

using termello::bench::RunTimes;

constexpr const char* kUsage = "[--runs=K] [--ics=PATH] [records]";
constexpr const char* kDetails =
    "  records  appointments in the larger database, 2 to 9999 (default 9999)\n"
    "  --runs   exports of each database, 1 to 1000 (default 20)\n"
    "  --ics    the export program to start (default: the termello-ics built beside this benchmark)";
constexpr int kMaxRuns = 1000;
constexpr double kLimitKib = 6 * 1024;

struct Side {
  RunTimes wall, cpu;
  long maxRssKib = 0;
};

void Report(int n, const Side& s) {
  std::printf("ics_export n=%d runs=%zu median_ms=%.2f cpu_median_ms=%.2f max_rss_kib=%ld\n", n, s.wall.ms.size(),
              s.wall.Median(), s.cpu.Median(), s.maxRssKib);
}

bool Export(const std::string& ics, const char* database, Side& side) {
  double cpu = 0;
  long rss = 0;
  const double wall = termello::bench::TimedRun({ics, database, "out.ics"}, 0, "stdout.txt", &cpu, &rss);
  if (wall < 0) {
    std::fprintf(stderr, "benchmark run failed: termello-ics %s out.ics\n", database);
    return false;
  }
  side.wall.ms.push_back(wall);
  side.cpu.ms.push_back(cpu);
  side.maxRssKib = std::max(side.maxRssKib, rss);
  return true;
}

// The database of n appointments in the current folder, made by a child process.
void MakeDatabaseInAChild(int n) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    termello::bench::MakeInfoDatabase(termello::bench::InfoAppointments(n));
    ::_exit(0);
  }
  int status = 0;
  const bool made = pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  termello::bench::Require(made ? 0 : 1, "making the database");
}

}  // namespace

int main(int argc, char** argv) {
  const termello::bench::CommandLine cl(argc, argv, kUsage, kDetails);
  int n = 9999;
  int runs = 20;
  bool sized = false;
  std::string ics = TERMELLO_ICS_BINARY;
  for (const std::string_view a : cl.Args()) {
    if (const auto k = cl.Value(a, "--runs")) {
      runs = cl.Number(*k, "--runs", 1, kMaxRuns);
    } else if (const auto p = cl.Value(a, "--ics")) {
      if (p->empty() || ::access(std::string(*p).c_str(), X_OK) != 0)
        cl.Fail("--ics must name a program, not \"" + std::string(*p) + "\"");
      ics = std::string(*p);
    } else {
      if (sized) cl.Fail("at most one size, the records");
      n = cl.Size(a, "records", 2, 9999);
      sized = true;
    }
  }
  if (ics.front() != '/') ics = std::string(std::filesystem::absolute(ics));
  const termello::bench::ScratchDir scratch(cl);
  std::filesystem::create_directory("one");
  std::filesystem::current_path("one");
  MakeDatabaseInAChild(1);
  std::filesystem::current_path("..");
  MakeDatabaseInAChild(n);

  Side many, one;
  for (int r = 0; r < runs; ++r)
    if (!Export(ics, "BENCH.DAT", many) || !Export(ics, "one/BENCH.DAT", one)) return 1;
  Report(n, many);
  Report(1, one);
  const double per = static_cast<double>(n - 1);
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  std::printf("per_record n=%d wall_us=%.2f cpu_us=%.2f rss_of_6mib=%.2f floor_rss_kib=%ld\n", n,
              (many.wall.Median() - one.wall.Median()) * 1e3 / per, (many.cpu.Median() - one.cpu.Median()) * 1e3 / per,
              static_cast<double>(many.maxRssKib) / kLimitKib, self.ru_maxrss);
  return 0;
}
