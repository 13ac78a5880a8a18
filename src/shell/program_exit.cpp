// The one way out of the program besides returning from main.
#include "shell/program_exit.hpp"

#include <cstdlib>
#include <iostream>
#include <string>

#include "shell/session.hpp"
#include "shell/usage.hpp"

namespace termello::shell {

namespace {
std::function<void()>& Restorer() { return TheSession().terminalRestorer; }
}  // namespace

void SetTerminalRestorer(std::function<void()> restore) { Restorer() = std::move(restore); }

void RestoreTerminal() {
  std::function<void()> restore = std::move(Restorer());
  Restorer() = nullptr;
  if (restore) restore();
}

void EndProgram(int exitCode, std::string_view cp437Message) {
  RestoreTerminal();
  if (!cp437Message.empty()) WriteConsole(std::cerr, std::string(cp437Message) + "\n");
  std::cout.flush();
  std::cerr.flush();
  std::exit(exitCode);
}

void FatalStatus(std::string_view cp437What, int status) {
  EndProgram(1, std::string(cp437What) + std::to_string(status));
}

}  // namespace termello::shell
