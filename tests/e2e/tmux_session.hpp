// A real terminal for the end-to-end tests: TERMELLO runs in a detached tmux session on its own
// server, whose socket lies in a folder of the session's own (so parallel tests never meet and
// nothing is left in tmux's shared socket folder), with the date fixed by faketime, in a fresh
// working directory. Keys go in with send-keys, the screen comes back with capture-pane; every
// wait polls with a deadline instead of sleeping a fixed time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/temp_dir.hpp"

namespace termello::e2e {

// Where the build put things; empty when the tests run outside CTest.
std::string BinaryDir();
std::string SourceDir();
// Runs a shell command; its exit status (-1 when it could not run) and what it wrote.
int RunCommand(const std::string& command, std::string* output = nullptr);
// Quotes a text for /bin/sh.
std::string ShellQuote(const std::string& s);
// The whole contents of a file ("" when it cannot be read).
std::string FileContents(const std::string& path);
// The shell words that run a program at the tests' fixed date (22.12.2026, 09:05:03, the clock
// running on from there). The library is preloaded directly where it can be found: the faketime
// wrapper keeps a semaphore per process id in /dev/shm, a wrapper killed with its tmux server
// leaves it behind, and a later wrapper with the same process id then fails to start.
std::string AtFixedDate();
// Why the end-to-end tests cannot run here: outside CTest, or without tmux or faketime ("" when
// they can).
std::string WhyNotRunnable();

// A fresh working directory with the shipped files, removed at the end. The title viewer is left
// out unless asked for, so that the planner's first screen is its own.
class WorkDir {
 public:
  explicit WorkDir(bool withTitle = false);
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;
  const std::string& path() const { return dir_.Path(); }
  bool ok() const { return ok_; }

 private:
  // Right in /tmp whatever TMPDIR says: the tests give the planner full names of databases in
  // here, and a long folder would test its long names instead of what each test is about.
  platform::testing::TempDir dir_{"termello-e2e", "/tmp"};
  bool ok_ = false;
};

class TmuxSession {
 public:
  // Starts "TERMELLO args" in dir on a terminal of 80 x rows; `runner` (shell words, e.g. a
  // tracer that kills the program at a chosen write, or a setpriv that drops to another user)
  // goes in front of the program. With kRealDate the program runs at the real date: the fixed
  // date's preloaded clock keeps state that another user may not open.
  enum class Clock { kFixedDate, kRealDate };
  TmuxSession(const std::string& dir, const std::string& args, int rows, const std::string& runner = "",
              Clock clock = Clock::kFixedDate);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return started_; }
  // tmux key names ("Escape", "Enter", "F1", "Down") or single characters.
  void Keys(const std::vector<std::string>& keys);
  // The screen as text, one line per terminal row.
  std::string Screen();
  // The pane with the escape sequences of its colours and attributes (tmux capture-pane -e).
  std::string ScreenWithAttributes();
  std::vector<std::string> Lines();
  // Polls until the screen holds text (or stops holding it); false after the timeout.
  bool WaitFor(const std::string& text, int timeoutMs = 20000);
  bool WaitForGone(const std::string& text, int timeoutMs = 20000);
  // Polls until the screen passes a test of the caller's (the number of mosaic cells, a line's
  // contents); false after the timeout.
  bool WaitUntil(const std::function<bool(const std::string& screen)>& shown, int timeoutMs = 20000);
  // After the program ended: its exit code (nothing when it has not ended in time).
  std::optional<int> WaitForExit(int timeoutMs = 20000);
  // Gives the window a new height (80 columns), as a user enlarging it would.
  void Resize(int rows);
  // tmux format values of the pane (e.g. "#{alternate_on}").
  std::string PaneFormat(const std::string& format);
  // The "stty -a" output taken right after the program ended.
  std::string SttyAfterExit() const;

 private:
  std::string Tmux(const std::string& args, int* status = nullptr);
  // The socket's folder, removed after the destructor has ended the server.
  platform::testing::TempDir socketDir_{"termello-tmux"};
  std::string socket_;
  std::string dir_;
  bool started_ = false;
};

}  // namespace termello::e2e
