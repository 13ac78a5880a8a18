// The terminal of a run that nobody watches (Info mode with its output going to a script): a
// screen of 25 x 80 that is drawn into but shown nowhere, and a keyboard whose every key is Esc,
// so that a box the code opens on the way closes at once (a hint) or is answered Nein (a
// question) instead of waiting for ever. It never touches the real terminal.
#pragma once

#include "platform/terminal.hpp"

namespace termello::shell {

class UnattendedTerminal final : public platform::Terminal {
 public:
  int Rows() const override { return 25; }
  int Columns() const override { return 80; }
  bool HasColours() const override { return false; }
  void Present(const std::vector<platform::Cell>&, int, const platform::CursorState&) override {}
  std::optional<platform::InputEvent> Poll(int timeoutMs) override;
  void Bell() override {}
  void Suspend() override {}
  void Resume() override {}
};

}  // namespace termello::shell
