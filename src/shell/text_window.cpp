// ShowTextFile over the toolkit's text viewer. The bottom edge follows the screen lines beyond
// 25; the text may take the free heap except 480 bytes per screen line.
#include "shell/text_window.hpp"

#include "platform/heap_budget.hpp"
#include "shell/date_time_line.hpp"
#include "shell/program_exit.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"
#include "toolkit/text_viewer.hpp"

namespace termello::shell {

void ShowTextFile(Session& session, std::string_view fileName, int x1, int y1, int x2, int y2,
                  std::string_view title, bool framed) {
  const int rows = toolkit::TheScreen().Rows();
  const int bottom = y2 + rows - 25;
  toolkit::TextViewer viewer;
  if (viewer.Init({x1 + 1, y1 + 1, x2 - 1, bottom - 1}, framed) != toolkit::status::kOk) {
    AskForEnd(session, 0, "emInsufficientMemory");
    return;
  }
  if (framed) viewer.SetHeader(title);
  InstallHooks(session, viewer.Commands(), false);
  const std::size_t keep = static_cast<std::size_t>(480) * static_cast<std::size_t>(rows);
  const std::size_t free = platform::Heap().Free();
  viewer.Show(fileName, free > keep ? free - keep : 0);
}

}  // namespace termello::shell
