// The unattended terminal's keyboard (see unattended_terminal.hpp).
#include "shell/unattended_terminal.hpp"

namespace termello::shell {

std::optional<platform::InputEvent> UnattendedTerminal::Poll(int /*timeoutMs*/) {
  platform::InputEvent esc;
  esc.kind = platform::EventKind::kKey;
  esc.key = platform::key::kEsc;
  return esc;
}

}  // namespace termello::shell
