// The entry screen's view of the program around it (see record_entry_env.hpp).
#include "records/record_entry_env.hpp"

#include "records/workspace.hpp"

namespace termello::records {

// Gives the entry screen access to the workspace's callbacks and to its request for the program's
// end. The callback wrappers test their std::function first, because calling an empty one would
// throw. The request itself is workspace.programEnd, set by EnvAskForEnd and read by
// EnvEndAskedFor, so it outlasts the screen that made it.
toolkit::Answer EnvAskYesNo(Workspace& workspace, std::string_view text, bool jaPreselected, int helpTopic) {
  const auto& f = workspace.entry.dialogs.askYesNo;
  return f ? f(text, jaPreselected, helpTopic) : toolkit::AnswerOf(jaPreselected);
}

void EnvShowHint(Workspace& workspace, std::string_view text) {
  if (const auto& f = workspace.entry.dialogs.showHint) f(text);
}

void EnvFieldErrorHint(Workspace& workspace, std::string_view message) {
  if (const auto& f = workspace.entry.dialogs.fieldErrorHint) f(message);
}

void EnvShowHelpTopic(Workspace& workspace, int topic) {
  if (const auto& f = workspace.entry.dialogs.showHelpTopic) f(topic);
}

void EnvAskForEnd(Workspace& workspace, int exitCode) {
  std::optional<int>& end = workspace.programEnd;
  // Asked for with 1 and later with 2, the end keeps 1.
  if (!end) end = exitCode;
}

bool EnvEndAskedFor(const Workspace& workspace) { return workspace.programEnd.has_value(); }

}  // namespace termello::records
