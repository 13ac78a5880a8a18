// RunDosCommand and RunTitle. The title viewer's command is built from the name found on disk,
// which can only be a spelling of "TMLTitel" or "TMLTitel.EXE", never from user input.
#include "shell/dos_command.hpp"

#include <optional>
#include <string>

#include "platform/command_interpreter.hpp"
#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "shell/message_boxes.hpp"
#include "shell/session.hpp"
#include "toolkit/screen.hpp"

namespace termello::shell {

namespace {
bool ScreenShown() { return toolkit::TheScreen().Terminal() != nullptr; }

// The file name as it is spelled on disk (the last component of the resolved path).
std::string DiskName(std::string_view dosName) {
  const std::string host = platform::Files().Resolve(dosName);
  const std::size_t slash = host.find_last_of('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}
}  // namespace

platform::DosError RunDosCommand(Session& session, std::string_view command) {
  command = command.substr(0, 79);
  platform::Terminal* terminal = ScreenShown() ? toolkit::TheScreen().Terminal() : nullptr;
  if (terminal) terminal->Suspend();
  const platform::DosError error = platform::TheCommandInterpreter().Run(command);
  if (terminal) {
    terminal->Resume();
    toolkit::TheScreen().Invalidate();
  }
  if (error != platform::dos::kOk) {
    const std::string hint = std::string(platform::Cp437("DOS - Fehler: ")) + std::to_string(error);
    if (terminal)
      ShowHint(session, 0, hint);
    else
      session.pendingCommandHint = hint;
  }
  return error;
}

void RunTitle(Session& session) {
  platform::FileSystem& fs = platform::Files();
  if (!fs.Exists("TMLTitel.PCX")) return;
  std::string viewer;
  if (fs.Exists("TMLTitel"))
    viewer = DiskName("TMLTitel");
  else if (fs.Exists("TMLTitel.EXE"))
    viewer = DiskName("TMLTitel.EXE");
  else
    return;
  RunDosCommand(session, "./" + viewer);
}

void ShowPendingHint(Session& session) {
  if (std::optional<std::string> hint = std::move(session.pendingCommandHint)) {
    session.pendingCommandHint.reset();
    ShowHint(session, 0, *hint);
  }
}

}  // namespace termello::shell
