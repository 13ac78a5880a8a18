// Showing the title picture.
#include "titleviewer/title_screen.hpp"

#include "titleviewer/bitmap_font.hpp"
#include "titleviewer/pcx_picture.hpp"

namespace termello::titleviewer {

bool PaintTitleScreen(Vga& vga, VideoState& video, std::string_view picture, PcxStatus& status,
                      platform::Clock& clock) {
  std::unique_ptr<PcxPicture> pcx = PcxPicture::Open(picture, &video, vga, status);
  if (!pcx) {
    DrawText({vga.Frame(), Vga::kWidth, Vga::kHeight}, kMessageColumn, kMessageRow, kNotFound, kMessageColour);
    return false;
  }
  pcx->Decode(false, clock);
  // Decode reports only through status, which aliases the caller's variable, so it must be read
  // before Draw overwrites it.
  if (status == pcx::kDone) {
    pcx->SetPalette();
    PictureWindow window;
    // The window's corners are inclusive, so a width of 320 gives x2 = 319; dx and dy keep their
    // default 0.
    window.x2 = static_cast<std::int16_t>(pcx->Header().Width() - 1);
    window.y2 = static_cast<std::int16_t>(pcx->Header().Height() - 1);
    pcx->Draw(window);
  }
  // Runs after a failed Decode too, and must follow Draw because it releases the line store.
  pcx->Done();
  return true;
}

}  // namespace termello::titleviewer
