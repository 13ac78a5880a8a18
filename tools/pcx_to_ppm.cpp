// pcx_to_ppm PCX OUT.ppm: decodes a picture with the viewer's own module and writes the 320 x 200
// screen the viewer would show as a binary PPM, its DAC values widened to 8 bits
// (v x 4 + v / 16). A picture the viewer refuses (it cannot be opened, decoded or drawn) gives
// exit code 2 and its status number on standard error, and no file.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/system_clock.hpp"
#include "titleviewer/pcx_picture.hpp"
#include "titleviewer/vga.hpp"
#include "titleviewer/video_state.hpp"
#include "output_file.hpp"

namespace tv = termello::titleviewer;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pcx_to_ppm PCX OUT.ppm\n");
    return 2;
  }
  tv::Vga vga;
  vga.SetMode13h();
  std::optional<tv::VideoState> video = tv::VideoState::Query(&vga);
  tv::PcxStatus status = tv::pcx::kDone;
  std::unique_ptr<tv::PcxPicture> picture = tv::PcxPicture::Open(argv[1], video ? &*video : nullptr, vga, status);
  if (!picture) {
    // A file that cannot be opened has no status of its own; it is refused all the same.
    std::fprintf(stderr, "pcx_to_ppm: %s refused, status %u\n", argv[1], static_cast<unsigned>(status));
    return 2;
  }
  // The swap file of a picture too large for the heap is named after this clock's time.
  termello::platform::SystemClock clock;
  picture->Decode(false, clock);
  if (status == tv::pcx::kDone) {
    picture->SetPalette();
    tv::PictureWindow window;
    window.x2 = static_cast<std::int16_t>(picture->Header().Width() - 1);
    window.y2 = static_cast<std::int16_t>(picture->Header().Height() - 1);
    picture->Draw(window);
  }
  picture->Done();
  if (status != tv::pcx::kDone) {
    std::fprintf(stderr, "pcx_to_ppm: %s refused, status %u\n", argv[1], static_cast<unsigned>(status));
    return 2;
  }
  char header[32];
  const int headerLength = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", tv::Vga::kWidth, tv::Vga::kHeight);
  std::vector<std::uint8_t> ppm(header, header + headerLength);
  ppm.resize(ppm.size() + tv::Vga::kFrameBytes * 3);
  vga.ToRgb(ppm.data() + headerLength);
  return termello::tools::WriteOutput(argv[2], ppm);
}
