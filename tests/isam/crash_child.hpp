// The station program (station_main.cpp) as a child process of a crash test: started with its
// arguments, its standard output collected, its end awaited. A station killed by SIGKILL shows it
// in its wait status.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace termello::isam::crash {

inline std::string StationProgram() {
  if (const char* bin = std::getenv("TERMELLO_BINARY_DIR"); bin != nullptr) {
    const std::string p = std::string(bin) + "/tests/isam/station";
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = '\0';
  const std::string p = std::filesystem::path(self).parent_path() / "station";
  return ::access(p.c_str(), X_OK) == 0 ? p : std::string();
}

class Station {
 public:
  explicit Station(const std::vector<std::string>& args) {
    const std::string program = StationProgram();
    std::vector<std::string> all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : all) argv.push_back(s.data());
    argv.push_back(nullptr);
    int out[2];
    if (program.empty() || ::pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, 0);
      ::dup2(out[1], 1);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    fromChild_ = out[0];
  }
  ~Station() { (void)Wait(); }
  Station(const Station&) = delete;
  Station& operator=(const Station&) = delete;

  bool Started() const { return pid_ > 0; }
  // Reads its output to the end and waits; the wait status (-1 when it never started).
  int Wait() {
    if (pid_ <= 0) return status_;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fromChild_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<std::size_t>(n));
    ::close(fromChild_);
    ::waitpid(pid_, &status_, 0);
    pid_ = -1;
    return status_;
  }
  const std::string& Output() const { return output_; }

  static bool Killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
  static bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

 private:
  pid_t pid_ = -1;
  int fromChild_ = -1;
  int status_ = -1;
  std::string output_;
};

}  // namespace termello::isam::crash
