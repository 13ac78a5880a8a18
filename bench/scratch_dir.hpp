// A folder of the benchmark run's own under $TMPDIR (mkdtemp), the current folder while the
// benchmark runs, so that nothing is written into the folder it was started from. It is removed
// with its contents when main returns and also when the run ends early through std::exit (which
// runs no destructor of main's objects, hence the removal registered with std::atexit).
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench_args.hpp"

namespace termello::bench {

namespace detail {
// The scratch folder and the folder to go back to. One scratch folder per process.
inline std::filesystem::path gScratch;
inline std::filesystem::path gStartedIn;

inline void RemoveScratch() {
  if (gScratch.empty()) return;
  std::error_code ignored;  // nothing more can be done at the end of the run
  std::filesystem::current_path(gStartedIn, ignored);
  std::filesystem::remove_all(gScratch, ignored);
  gScratch.clear();
}
}  // namespace detail

class ScratchDir {
 public:
  explicit ScratchDir(const CommandLine& cl) {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/termello-bench-XXXXXX";
    std::error_code ec;
    detail::gStartedIn = std::filesystem::current_path(ec);
    if (ec || !detail::gScratch.empty() || ::mkdtemp(tmpl.data()) == nullptr) {
      std::fprintf(stderr, "%s: cannot make a temporary folder from %s\n", cl.Program().c_str(), tmpl.c_str());
      std::exit(1);
    }
    detail::gScratch = tmpl;
    if (std::atexit(detail::RemoveScratch) != 0) {
      detail::RemoveScratch();
      std::fprintf(stderr, "%s: cannot arrange the removal of %s\n", cl.Program().c_str(), tmpl.c_str());
      std::exit(1);
    }
    std::filesystem::current_path(detail::gScratch, ec);
    if (ec) {
      std::fprintf(stderr, "%s: cannot enter %s\n", cl.Program().c_str(), tmpl.c_str());
      std::exit(1);
    }
  }
  ~ScratchDir() { detail::RemoveScratch(); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Removes everything in the folder, for a run that must start from nothing again.
  void Empty(const CommandLine& cl) const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(detail::gScratch, ec)) {
      if (ec) break;
      std::filesystem::remove_all(entry.path(), ec);
      if (ec) break;
    }
    if (ec) {
      std::fprintf(stderr, "%s: cannot empty %s: %s\n", cl.Program().c_str(), detail::gScratch.c_str(),
                   ec.message().c_str());
      std::exit(1);
    }
  }
};

}  // namespace termello::bench
