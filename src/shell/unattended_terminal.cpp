// The unattended terminal's keyboard and messages (see unattended_terminal.hpp).
#include "shell/unattended_terminal.hpp"

#include "platform/cp437.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

// Stands in for a user at the screen: each poll answers Esc at once, whatever the timeout, and box
// messages go out as text lines. Tell has OneLine flatten the box text, then converts it to UTF-8.
std::optional<platform::InputEvent> UnattendedTerminal::Poll(int /*timeoutMs*/) {
  platform::InputEvent esc;
  esc.kind = platform::EventKind::kKey;
  esc.key = platform::key::kEsc;
  return esc;
}

void UnattendedTerminal::Tell(std::string_view lead, std::string_view boxText) {
  messages_.Write(platform::Cp437ToUtf8(std::string(lead) + OneLine(boxText)) + '\n');
  (void)messages_.Flush();  // a message that cannot be written has nowhere else to go
}

// Null when the screen's terminal is of another kind or absent.
UnattendedTerminal* UnattendedScreen() {
  return dynamic_cast<UnattendedTerminal*>(toolkit::TheScreen().Terminal());
}

std::string OneLine(std::string_view boxText) {
  std::string line;
  std::size_t start = 0;
  // The parts between '^' marks are trimmed and empty ones dropped: "^ Satz ^^ fehlt" becomes
  // "Satz fehlt". The last part sets start past the size, which ends the loop.
  while (start <= boxText.size()) {
    std::size_t end = boxText.find('^', start);
    if (end == std::string_view::npos) end = boxText.size();
    std::string_view part = boxText.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) {
      if (!line.empty()) line += ' ';
      line += part;
    }
    start = end + 1;
  }
  return line;
}

}  // namespace termello::shell
