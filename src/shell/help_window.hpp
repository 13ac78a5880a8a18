// The context help on Termello.hlp: the help window's set-up and release, done by each screen
// that offers help (HelpScope), and ShowHelpTopic, the help procedure of every command table.
// A help file that is missing or damaged asks for the program's end with exit code 1 after its
// hint; the screen that wanted the help gives up.
#pragma once

#include <string>

namespace termello::shell {

class Session;

// The hint for a help window that could not be created (status taken modulo 10000).
std::string HelpFailureHint(int status);

// Sets the help window up (once per nesting: an inner scope shares the outer's window) and
// releases it at the end of the scope. On failure: the hint, the end asked for with exit code 1,
// and Ready() false; the screen holding the scope then gives up.
class HelpScope {
 public:
  explicit HelpScope(Session& session);
  ~HelpScope();
  HelpScope(const HelpScope&) = delete;
  HelpScope& operator=(const HelpScope&) = delete;

  [[nodiscard]] bool Ready() const { return ready_; }

 private:
  Session& session_;
  bool ready_;
};

// Opens the help window on a topic (0 means 99), runs it until the user leaves it and restores
// the screen below. Without a set-up help window it sets one up for the call.
void ShowHelpTopic(Session& session, int topic);

}  // namespace termello::shell
