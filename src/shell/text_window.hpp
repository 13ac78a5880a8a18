// The scrolling window that shows a text file (Termello.doc, ReadMe.Txt): the frame from the
// given left column and top line to the right column and the bottom line moved by the screen
// lines beyond 25; the text one cell inside. The user scrolls and searches until leaving it.
#pragma once

#include <string_view>

namespace termello::shell {

class Session;

void ShowTextFile(Session& session, std::string_view fileName, int x1, int y1, int x2, int y2,
                  std::string_view title, bool framed);

}  // namespace termello::shell
