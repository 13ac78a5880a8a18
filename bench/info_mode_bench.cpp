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
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "isam/engine.hpp"
#include "isam/fileblock.hpp"
#include "platform/files_in_use.hpp"
#include "platform/heap_budget.hpp"
#include "records/termin_file.hpp"
#include "records/termin_satz.hpp"
#include "toolkit/picture_convert.hpp"
#include "bench_args.hpp"
#include "scratch_dir.hpp"

extern char** environ;

namespace {

namespace isam = termello::isam;
namespace rec = termello::records;

constexpr int kRuns = 20;

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The database: dates from a year ago to a year ahead of today, preparation 1 to 9 weeks.
void MakeDatabase(int n) {
  termello::isam::Engine engine(termello::platform::FilesInUse());
  termello::bench::Require(
      isam::EngineInit(engine, 0, static_cast<std::int32_t>(termello::platform::Heap().Free()) - 500000, 13), "EngineInit");
  {
    isam::Fileblock fb(engine, rec::TerminFileSetup("BENCH", "BENCH"));
    termello::bench::Require(rec::DefineTerminKeys(fb), "DefineTerminKeys");
    termello::bench::Require(fb.SetRetryQuestion([](std::string_view, std::uint8_t) { return true; }, 32),
                             "SetRetryQuestion");
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t secs = now.tv_sec;
    tm local{};
    localtime_r(&secs, &local);
    const std::int32_t today =
        termello::toolkit::DayNumber({local.tm_mday, local.tm_mon + 1, local.tm_year + 1900});
    for (int i = 0; i < n; ++i) {
      const std::int32_t day = today - 365 + (i * 7919) % 730;
      rec::TerminSatz t = rec::NewTerminSatz(termello::toolkit::DayNumberToDateText(day), false);
      t.SetFach(static_cast<std::uint8_t>(1 + i % 20));
      t.SetZeitraum(static_cast<std::uint8_t>(1 + i % 9));
      t.SetThemen("Bruchrechnung");
      termello::bench::Require(fb.ClearRecord(), "ClearRecord");
      rec::ToStored(t, fb.Record());
      termello::bench::Require(fb.AddRecord(), "AddRecord");
    }
  }
  termello::bench::Require(isam::EngineExit(engine), "EngineExit");
}

// Runs the program with stdin from /dev/null and stdout / stderr into files; its wall time, or
// a negative number when it did not end with the expected exit code.
double TimedRun(const std::vector<std::string>& args, int expectedExit) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const double start = NowMs();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double ms = NowMs() - start;
  return WIFEXITED(status) && WEXITSTATUS(status) == expectedExit ? ms : -1;
}

struct Figures {
  std::vector<double> ms;
  double Mean() const {
    double s = 0;
    for (double v : ms) s += v;
    return s / static_cast<double>(ms.size());
  }
  double Min() const { return *std::min_element(ms.begin(), ms.end()); }
  double Max() const { return *std::max_element(ms.begin(), ms.end()); }
};

void Report(const char* what, int n, const Figures& f) {
  std::printf("%s n=%d runs=%zu mean_ms=%.2f min_ms=%.2f max_ms=%.2f\n", what, n, f.ms.size(), f.Mean(), f.Min(),
              f.Max());
}

}  // namespace

int main(int argc, char** argv) {
  const termello::bench::CommandLine cl(argc, argv, "[records]",
                                        "  records  appointments in the database, 100 to 9999 (default 9999)");
  const int n = cl.OptionalSize("records", 9999, 100, 9999);
  const termello::bench::ScratchDir scratch(cl);
  MakeDatabase(n);

  const std::string binary = TERMELLO_BINARY;
  Figures info, usage;
  long lines = 0;
  for (int run = 0; run < kRuns; ++run) {
    const double u = TimedRun({binary}, 1);
    const double i = TimedRun({binary, "/O", "Info:BENCH.DAT"}, 0);
    if (u < 0 || i < 0) {
      std::fprintf(stderr, "benchmark run failed: TERMELLO %s\n", u < 0 ? "(usage)" : "/O Info:BENCH.DAT");
      return 1;
    }
    usage.ms.push_back(u);
    info.ms.push_back(i);
  }
  if (std::FILE* f = std::fopen("out.txt", "r")) {
    for (int c = 0; (c = std::fgetc(f)) != EOF;) lines += c == '\n';
    std::fclose(f);
  }
  Report("usage_text", n, usage);
  Report("info_mode_to_file", n, info);
  std::printf("info_minus_usage_ms mean=%.2f min=%.2f due_lines=%ld\n", info.Mean() - usage.Mean(),
              info.Min() - usage.Min(), lines);
  return 0;
}
