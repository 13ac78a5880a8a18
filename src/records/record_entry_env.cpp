// The entry screen's view of the program around it (see record_entry_env.hpp).
#include "records/record_entry_env.hpp"

#include <cstdlib>

namespace termello::records {

EntryEnvironment& EntryEnv() {
  static EntryEnvironment env;
  return env;
}

bool EnvAskYesNo(std::string_view text, bool jaPreselected, int helpTopic) {
  const auto& f = EntryEnv().dialogs.askYesNo;
  return f ? f(text, jaPreselected, helpTopic) : jaPreselected;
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

void EnvEndProgram(int exitCode) {
  if (const auto& f = EntryEnv().dialogs.endProgram) f(exitCode);
  // The shell's procedure does not return; without one the process ends here.
  std::exit(exitCode);
}

}  // namespace termello::records
