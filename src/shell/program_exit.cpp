// The end of the program: asked for below, carried out by main.
#include "shell/program_exit.hpp"

#include <string>

#include "platform/cp437.hpp"
#include "shell/session.hpp"

namespace termello::shell {

// A restorer registered earlier is replaced without being run.
void SetTerminalRestorer(Session& session, std::function<void()> restore) {
  session.terminalRestorer = std::move(restore);
}

void RestoreTerminal(Session& session) {
  // The restorer is taken out before it runs, so a call from within it finds nothing to do. The
  // explicit nullptr is needed because a moved-from std::function need not be empty.
  std::function<void()> restore = std::move(session.terminalRestorer);
  session.terminalRestorer = nullptr;
  if (restore) restore();
}

void AskForEnd(Session& session, int exitCode, std::string_view cp437Message) {
  // The test is for a value being present, not for its being nonzero: after a request with code 0,
  // one with code 1 changes neither code nor message.
  if (session.records.programEnd) return;
  session.records.programEnd = exitCode;
  session.endMessage = std::string(cp437Message);
}

void AskForEndStatus(Session& session, std::string_view cp437What, int status) {
  AskForEnd(session, 1, std::string(cp437What) + std::to_string(status));
}

bool EndAskedFor(Session& session) { return session.records.programEnd.has_value(); }

int EndOfRun(Session& session, platform::TextOut& errors) {
  RestoreTerminal(session);
  if (!session.endMessage.empty()) {
    errors.Write(platform::Cp437ToUtf8(session.endMessage + "\n"));
    (void)errors.Flush();  // the message has nowhere else to go
  }
  // Without any request the exit code is 0.
  return session.records.programEnd.value_or(0);
}

int EndOfRun(Session& session, std::ostream& errors) {
  platform::StreamOut out(errors);
  return EndOfRun(session, out);
}

}  // namespace termello::shell
