// The printer targets on Linux (see printer_target.hpp): a path opened for appending, or a
// command fed through a pipe, whose standard error is kept for the printer hint.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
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

// The first line of the bytes, without its line end.
std::string FirstLine(std::string_view bytes) {
  const std::size_t end = bytes.find_first_of("\r\n");
  return std::string(bytes.substr(0, end));
}

class PathPrinter final : public PrinterTarget {
 public:
  explicit PathPrinter(std::string path) : path_(std::move(path)) {}
  ~PathPrinter() override { (void)Close(); }  // nothing to report from a destructor
  // A file that does not exist yet is not made by the test: its folder must take it.
  bool Ready() override {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    if (errno != ENOENT) return false;
    const std::size_t slash = path_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
  }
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

// The program a shell command line starts: its first word after any leading assignments. Empty
// when the line starts otherwise (a quote, a subshell, an expansion): only the shell can judge it.
std::string ProgramOf(std::string_view command) {
  std::size_t i = 0;
  for (;;) {
    while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < command.size() && std::strchr(" \t\n;&|<>()", command[end]) == nullptr) ++end;
    const std::string_view word = command.substr(i, end - i);
    if (word.empty() || word.find_first_of("'\"\\$`*?[~{") != std::string_view::npos) return {};
    if (word.find('=') == std::string_view::npos) return std::string(word);
    i = end;
  }
}

// Runs sh -c script with the arguments; its exit status, or -1 when it could not run.
int RunShell(const char* script, const std::string& argument) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(devnull, fd);
    }
    ::execl("/bin/sh", "sh", "-c", script, "sh", argument.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  pid_t r;
  do r = ::waitpid(pid, &status, 0);
  while (r < 0 && errno == EINTR);
  if (r < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A file in memory for a command's standard error: nothing is left behind, and the command
// cannot block on it as it could on a pipe nobody reads.
int ErrorFile() { return ::memfd_create("termello-printer-errors", MFD_CLOEXEC); }

// The command runs in its own process; a pipe carries the printout, its standard output goes to
// /dev/null and its standard error to a file of the job's, so that neither scribbles over the
// planner's screen. SIGPIPE is ignored while the program writes to the pipe, so that a command
// which stops reading gives a write error, not the end of the planner.
class CommandPrinter final : public PrinterTarget {
 public:
  explicit CommandPrinter(std::string command) : command_(std::move(command)) {}
  ~CommandPrinter() override {
    (void)Close();  // nothing to report from a destructor
    if (errFd_ >= 0) ::close(errFd_);
  }
  // The ready test starts no job: a spooler makes one as soon as it runs.
  bool Ready() override {
    error_.clear();
    const std::string program = ProgramOf(command_);
    if (program.empty()) return true;
    if (RunShell("command -v \"$1\"", program) == 0) return true;
    error_ = program + ": nicht gefunden";
    return false;
  }
  bool Open() override {
    (void)Close();  // a job left open is ended before the next one starts
    error_.clear();
    if (errFd_ >= 0) ::close(errFd_);
    errFd_ = ErrorFile();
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
      if (devnull >= 0) ::dup2(devnull, STDOUT_FILENO);
      ::dup2(errFd_ >= 0 ? errFd_ : devnull, STDERR_FILENO);
      ::execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    fd_ = fds[1];
    pid_ = pid;
    ended_ = false;
    failed_ = false;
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
  std::string ErrorLine() const override {
    if (!error_.empty() || errFd_ < 0) return error_;
    char text[512];
    const ssize_t n = ::pread(errFd_, text, sizeof text, 0);
    return n > 0 ? FirstLine(std::string_view(text, static_cast<std::size_t>(n))) : std::string();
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
  std::string error_;  // the ready test's finding
  int fd_ = -1;
  int errFd_ = -1;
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
