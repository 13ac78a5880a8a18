// The defaults of the printouts' callbacks (see print_env.hpp).
#include "printing/print_env.hpp"

namespace termello::printing {

// Forwards each call to its callback in `dialogs`, or falls back to a default answer or no action
// where that is empty, so printouts need no test of their own.
toolkit::Answer PrintEnvironment::AskYesNo(std::string_view text, bool jaPreselected, int helpTopic) const {
  return dialogs.askYesNo ? dialogs.askYesNo(text, jaPreselected, helpTopic) : toolkit::AnswerOf(jaPreselected);
}

void PrintEnvironment::ShowHint(std::string_view text) const {
  if (dialogs.showHint) dialogs.showHint(text);
}

std::string PrintEnvironment::AskText(std::string_view title, std::string_view bottom, std::string_view prompt,
                                      int helpTopic) const {
  // The backslash reads as a cancel in Bound (noten_liste.cpp); an empty string would mean no
  // bound and let the list run on.
  return dialogs.askText ? dialogs.askText(title, bottom, prompt, helpTopic) : std::string("\\");
}

bool PrintEnvironment::KeyWaiting() const { return dialogs.keyWaiting && dialogs.keyWaiting(); }

void PrintEnvironment::AbortLine(std::string_view text) const {
  if (dialogs.abortLine) dialogs.abortLine(text);
}

void PrintEnvironment::AskForEnd(int exitCode) const {
  if (dialogs.askForEnd) dialogs.askForEnd(exitCode);
}

}  // namespace termello::printing
