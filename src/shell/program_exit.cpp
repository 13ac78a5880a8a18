// The end of the program: asked for below, carried out by main.
#include "shell/program_exit.hpp"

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

void AskForEnd(int exitCode, std::string_view cp437Message) {
  Session& session = TheSession();
  if (session.records.programEnd) return;
  session.records.programEnd = exitCode;
  session.endMessage = std::string(cp437Message);
}

void AskForEndStatus(std::string_view cp437What, int status) {
  AskForEnd(1, std::string(cp437What) + std::to_string(status));
}

bool EndAskedFor() { return TheSession().records.programEnd.has_value(); }

int EndOfRun(std::ostream& errors) {
  const Session& session = TheSession();
  RestoreTerminal();
  if (!session.endMessage.empty()) WriteConsole(errors, session.endMessage + "\n");
  return session.records.programEnd.value_or(0);
}

}  // namespace termello::shell
