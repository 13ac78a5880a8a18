// The entry screen's view of the program around it (see record_entry_env.hpp).
#include "records/record_entry_env.hpp"

#include "records/workspace.hpp"

namespace termello::records {

EntryEnvironment& EntryEnv() { return TheWorkspace().entry; }

toolkit::Answer EnvAskYesNo(std::string_view text, bool jaPreselected, int helpTopic) {
  const auto& f = EntryEnv().dialogs.askYesNo;
  return f ? f(text, jaPreselected, helpTopic) : toolkit::AnswerOf(jaPreselected);
}

void EnvShowHint(std::string_view text) {
  if (const auto& f = EntryEnv().dialogs.showHint) f(text);
}

void EnvFieldErrorHint(std::string_view message) {
  if (const auto& f = EntryEnv().dialogs.fieldErrorHint) f(message);
}

void EnvShowHelpTopic(int topic) {
  if (const auto& f = EntryEnv().dialogs.showHelpTopic) f(topic);
}

void EnvAskForEnd(int exitCode) {
  std::optional<int>& end = TheWorkspace().programEnd;
  if (!end) end = exitCode;
}

bool EnvEndAskedFor() { return TheWorkspace().programEnd.has_value(); }

}  // namespace termello::records
