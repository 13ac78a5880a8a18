// The printer targets on Linux (see printer_target.hpp): a path opened for appending, or a
// command fed through a pipe.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/printer_target.hpp"

namespace termello::platform {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

class PathPrinter final : public PrinterTarget {
 public:
  explicit PathPrinter(std::string path) : path_(std::move(path)) {}
  ~PathPrinter() override { (void)Close(); }  // nothing to report from a destructor
  bool Open() override {
    (void)Close();  // a job left open is ended before the next one starts
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    return fd_ >= 0;
  }
  bool Write(std::string_view bytes) override { return fd_ >= 0 && WriteAll(fd_, bytes); }
  bool Close() override {
    if (fd_ < 0) return true;
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// The command runs in its own process; a pipe carries the printout. SIGPIPE is ignored while the
// program writes to it, so that a command which stops reading gives a write error, not the end of
// the planner.
class CommandPrinter final : public PrinterTarget {
 public:
  explicit CommandPrinter(std::string command) : command_(std::move(command)) {}
  ~CommandPrinter() override { (void)Close(); }  // nothing to report from a destructor
  bool Open() override {
    (void)Close();  // a job left open is ended before the next one starts
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (pid == 0) {
      ::dup2(fds[0], STDIN_FILENO);
      const int devnull = ::open("/dev/null", O_WRONLY);
      // The spooler's job message must not scribble over the planner's screen.
      if (devnull >= 0) ::dup2(devnull, STDOUT_FILENO);
      ::execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    fd_ = fds[1];
    pid_ = pid;
    ended_ = false;
    failed_ = false;
    // A command that cannot run (an unknown queue, a missing program) usually ends at once;
    // giving it a moment lets the ready test see that.
    for (int i = 0; i < 10 && !Reap(false); ++i) ::usleep(5000);
    return true;
  }
  bool Write(std::string_view bytes) override {
    if (fd_ < 0 || failed_) return false;
    (void)Reap(false);  // only the state it records matters here
    if (failed_) return false;
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    const bool ok = WriteAll(fd_, bytes);
    ::sigaction(SIGPIPE, &old, nullptr);
    if (!ok) failed_ = true;
    return ok;
  }
  bool Close() override {
    if (pid_ <= 0) return true;
    bool ok = !failed_;
    if (fd_ >= 0 && ::close(fd_) != 0) ok = false;
    fd_ = -1;
    (void)Reap(true);  // the status it records is read below
    pid_ = -1;
    return ok && !failed_;
  }

 private:
  // True when the command has ended; a non-zero status or a signal marks the job failed.
  bool Reap(bool wait) {
    if (ended_) return true;
    int status = 0;
    pid_t r;
    do r = ::waitpid(pid_, &status, wait ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    ended_ = true;
    if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed_ = true;
    return true;
  }

  std::string command_;
  int fd_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  bool failed_ = false;
};

bool IsUtf8Name(std::string_view s) {
  std::string lower;
  for (char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "utf8" || lower == "utf-8";
}

}  // namespace

PrinterSettings PrinterSettingsFromEnvironment() {
  PrinterSettings s;
  if (const char* t = std::getenv("TERMELLO_PRINTER"); t != nullptr && *t != '\0') s.target = t;
  if (const char* c = std::getenv("TERMELLO_PRINTER_CHARSET"); c != nullptr) s.utf8 = IsUtf8Name(c);
  return s;
}

std::unique_ptr<PrinterTarget> MakePrinterTarget(std::string_view target) {
  if (!target.empty() && target.front() == '|') return std::make_unique<CommandPrinter>(std::string(target.substr(1)));
  return std::make_unique<PathPrinter>(std::string(target));
}

}  // namespace termello::platform
