// A program started as a login script starts it: standard input from /dev/null, standard output
// and standard error into files of the current folder, timed from the start to its exit (wall
// clock, spawn to wait) and by the processor time it used (user and system), which the machine's
// other work disturbs less.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace termello::bench {

inline double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Its wall time, or a negative number when it could not start or did not end with the expected
// exit code. Standard output goes to `out`, standard error to err.txt; `cpuMs` gets the processor
// time, `maxRssKib` the largest resident memory it had.
inline double TimedRun(const std::vector<std::string>& args, int expectedExit, const char* out = "out.txt",
                       double* cpuMs = nullptr, long* maxRssKib = nullptr) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const double start = NowMs();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  const double ms = NowMs() - start;
  if (cpuMs != nullptr) {
    auto toMs = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    *cpuMs = toMs(usage.ru_utime) + toMs(usage.ru_stime);
  }
  if (maxRssKib != nullptr) *maxRssKib = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == expectedExit ? ms : -1;
}

// The times of one program's runs.
struct RunTimes {
  std::vector<double> ms;
  double Mean() const {
    double s = 0;
    for (double v : ms) s += v;
    return ms.empty() ? 0 : s / static_cast<double>(ms.size());
  }
  double Min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
  double Max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double Median() const {
    if (ms.empty()) return 0;
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
};

// The lines of a file the runs wrote (0 when it is not there).
inline long LinesOf(const char* file) {
  long lines = 0;
  if (std::FILE* f = std::fopen(file, "r")) {
    for (int c = 0; (c = std::fgetc(f)) != EOF;) lines += c == '\n';
    std::fclose(f);
  }
  return lines;
}

}  // namespace termello::bench
