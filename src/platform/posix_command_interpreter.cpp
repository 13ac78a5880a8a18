// PosixCommandInterpreter and the process-wide interpreter. The child reports a failing exec
// through a close-on-exec pipe: a successful exec closes it empty, a failing one writes errno.
#include "platform/posix_command_interpreter.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/services.hpp"

namespace termello::platform {

namespace {

// Restores the parent's handling of SIGINT and SIGQUIT when the wait ends.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &int_);
    ::sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~IgnoreInterrupts() {
    ::sigaction(SIGINT, &int_, nullptr);
    ::sigaction(SIGQUIT, &quit_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;
  const struct sigaction& OldInt() const { return int_; }
  const struct sigaction& OldQuit() const { return quit_; }

 private:
  // What was in force before the guard; the forked child reads its own copy of these to undo the
  // ignoring.
  struct sigaction int_ {};
  struct sigaction quit_ {};
};

}  // namespace

DosError PosixCommandInterpreter::Run(std::string_view command) {
  const std::string cmd(command);
  const char* comspec = std::getenv("COMSPEC");
  // An empty COMSPEC counts as unset.
  const std::string program = comspec != nullptr && *comspec != '\0' ? comspec : "/bin/sh";
  const bool viaComspec = comspec != nullptr && *comspec != '\0';

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return dos::kInsufficientMemory;
  std::fflush(nullptr);  // buffered output must not be written twice by the child
  // Set before the fork, so that no Ctrl+C can end this process between the child's start and the
  // wait.
  IgnoreInterrupts guard;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return dos::kInsufficientMemory;
  }
  // An ignored signal stays ignored across exec, so the old handling must be back before execv.
  if (pid == 0) {
    ::sigaction(SIGINT, &guard.OldInt(), nullptr);
    ::sigaction(SIGQUIT, &guard.OldQuit(), nullptr);
    ::close(report[0]);
    // execv searches no PATH, so COMSPEC has to hold a path; the command stays one argument,
    // blanks included.
    if (viaComspec) {
      char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("/C"),
                            const_cast<char*>(cmd.c_str()), nullptr};
      ::execv(program.c_str(), argv);
    } else {
      char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                            const_cast<char*>(cmd.c_str()), nullptr};
      ::execv("/bin/sh", argv);
    }
    // Reached only when execv failed. errno is kept before another call can change it, and _exit
    // skips the exit handlers copied from the parent.
    const int err = errno;
    (void)!::write(report[1], &err, sizeof err);
    ::_exit(127);
  }
  ::close(report[1]);
  int err = 0;
  ssize_t got;
  // Blocks until the child has executed its program or ended: 0 bytes mean the exec closed the
  // pipe, sizeof err bytes carry its errno. Our own write end must be closed by now, or the end of
  // file would never come.
  do {
    got = ::read(report[0], &err, sizeof err);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  int status = 0;
  // Reaps the child after a failed exec too; its exit status is dropped.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (got == static_cast<ssize_t>(sizeof err)) {
    const DosError e = DosErrorFromErrno(err);
    // A failed start must not look like success, even if its errno maps to kOk.
    return e == dos::kOk ? dos::kFileNotFound : e;
  }
  return dos::kOk;
}

CommandInterpreter& TheCommandInterpreter() {
  Services& s = TheServices();
  return s.interpreter != nullptr ? *s.interpreter : s.realInterpreter;
}

// Null brings back the real interpreter. Only the pointer is stored, so the object must outlive
// its use here.
void SetCommandInterpreter(CommandInterpreter* ci) { TheServices().interpreter = ci; }

}  // namespace termello::platform
