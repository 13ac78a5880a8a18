// What the current appointments' window needs from the program around it, without the analyses
// depending on the shell: its wait windows, the hint box, the idle hooks (DateTimeLine) and
// whether the program runs in Info mode. The shell makes one for each showing of the window;
// tests make theirs with doubles.
//
// Contract:
// - Every callback may be empty. Then: no window opens (the lines are not shown, the key is
//   still awaited), no hint is shown, and the key is awaited by plain polling.
// - Texts are CP437, with "^" line breaks as the shell's boxes take them.
#pragma once

#include <functional>
#include <string_view>

#include "toolkit/event_source.hpp"

namespace termello::analyses {

struct AktuelleTermineEnvironment {
  // OpenWaitWindow (kind, inside, title): the toolkit status, 0 when the window is shown and its
  // inside is the screen's output window.
  std::function<int(int kind, int x1, int y1, int x2, int y2, std::string_view title)> openWaitWindow;
  std::function<void(int kind)> closeWaitWindow;
  std::function<void(std::string_view text)> showHint;
  toolkit::IdleHooks idleHooks;
  bool infoMode = false;
};

}  // namespace termello::analyses
