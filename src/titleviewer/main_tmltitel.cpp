// TMLTitel: shows the title picture until a key is pressed, then gives the terminal back.
// Without a terminal there is no video state: the viewer ends at once. It always ends with
// exit code 0.
#include <unistd.h>

#include "platform/raw_terminal.hpp"
#include "platform/system_clock.hpp"
#include "platform/terminal_locale.hpp"
#include "titleviewer/chafa_presenter.hpp"
#include "titleviewer/title_screen.hpp"
#include "titleviewer/vga.hpp"
#include "titleviewer/video_state.hpp"

using namespace termello::titleviewer;

int main() {
  if (!::isatty(STDOUT_FILENO)) return 0;
  // Read by the presenter: blocks in UTF-8 (the C locale too), ASCII in an 8-bit set.
  (void)termello::platform::SetUpTerminalLocale();
  Vga vga;
  std::optional<VideoState> video = VideoState::Query(&vga);
  if (!video) return 0;
  std::unique_ptr<termello::platform::RawTerminal> terminal = termello::platform::RawTerminal::Open();
  if (!terminal) return 0;
  const ChafaPresenter presenter;

  vga.SetMode13h();
  (void)video->Refresh();  // always 0
  PcxStatus status = pcx::kDone;
  // The viewer's clock: the swap file of a picture too large for the heap is named after its time.
  termello::platform::SystemClock clock;
  // Whether the picture or the message is on the screen, it stays until a key is pressed.
  (void)PaintTitleScreen(vga, *video, kTitlePicture, status, clock);

  const auto show = [&] {
    const termello::platform::RawTerminalSize size = terminal->Size();
    terminal->Write(presenter.Frame(vga, PlaceFourByThree(size.columns, size.rows, size.cellWidth, size.cellHeight)));
  };
  show();
  terminal->WaitForKey(show);
  return 0;
}
