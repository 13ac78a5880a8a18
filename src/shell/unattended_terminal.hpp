// The terminal of a run that nobody watches (Info mode with its output going to a script): a
// screen of 25 x 80 that is drawn into but shown nowhere, and a keyboard whose every key is Esc,
// so that a box the code opens on the way closes at once (a hint) or is answered Nein (a
// question) instead of waiting for ever. It never touches the real terminal.
//
// Nobody would read a box drawn here: the hint and question boxes find this terminal under the
// screen and give their text to Tell instead, which writes it as one line to the stream for
// messages (the script's standard error), never to the one for results.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal.hpp"
#include "platform/text_out.hpp"

namespace termello::shell {

class UnattendedTerminal final : public platform::Terminal {
 public:
  explicit UnattendedTerminal(platform::TextOut& messages) : messages_(messages) {}
  int Rows() const override { return 25; }
  int Columns() const override { return 80; }
  bool HasColours() const override { return false; }
  void Present(const std::vector<platform::Cell>&, int, const platform::CursorState&) override {}
  std::optional<platform::InputEvent> Poll(int timeoutMs) override;
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}

  // A box's text (CP437, "^" between its lines) as one UTF-8 line after `lead`.
  void Tell(std::string_view lead, std::string_view boxText);

 private:
  platform::TextOut& messages_;
};

// The unattended terminal the screen shows on, if it is one.
UnattendedTerminal* UnattendedScreen();

// A box's text as one line: its lines trimmed and joined by a blank.
std::string OneLine(std::string_view boxText);

}  // namespace termello::shell
