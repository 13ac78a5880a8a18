// The title viewer's work before it waits for a key: decoding a 320 x 200 picture in 256
// colours into the VGA (open, decode, palette, draw) and presenting the screen (the chafa canvas
// built and printed to a string) as mosaics in 24-bit and 256 colours and as sixels, on an
// 80 x 25 terminal. The picture lies in an in-memory file system, so that disk caches do not
// count. As the baseline, in the same run: a plain copy of the 64000-byte frame buffer, and the
// decoding alone for the presentation.
// One line per operation: "<op> runs=<k> mean_ms=<t> min_ms=<t> max_ms=<t>", then the ratios
// "<op>_over_<baseline> mean=<x>" and "title_total_ms mean=<t>" (decoding + the 24-bit mosaic).
//
// Usage: titleviewer_bench [runs]   (1 to 1000, default 50)
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench_args.hpp"
#include "platform/file_system.hpp"
#include "platform/system_clock.hpp"
#include "support/memory_file_system.hpp"
#include "titleviewer/chafa_presenter.hpp"
#include "titleviewer/pcx_picture.hpp"
#include "titleviewer/title_screen.hpp"

namespace {

namespace tv = termello::titleviewer;

double WallMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Figures {
  double mean = 0, min = 0, max = 0;
};

Figures Time(const char* op, int runs, const std::function<void()>& run) {
  Figures f{0, 1e300, 0};
  for (int i = 0; i < runs; ++i) {
    const double a = WallMs();
    run();
    const double t = WallMs() - a;
    f.mean += t;
    f.min = std::min(f.min, t);
    f.max = std::max(f.max, t);
  }
  f.mean /= runs;
  std::printf("%s runs=%d mean_ms=%.4f min_ms=%.4f max_ms=%.4f\n", op, runs, f.mean, f.min, f.max);
  return f;
}

// A picture as a photo-like title would be: smooth areas (long runs) and busy ones (no runs).
std::string Picture() {
  std::vector<std::uint8_t> f(128, 0);
  f[0] = 10, f[1] = 5, f[2] = 1, f[3] = 8, f[65] = 1;
  f[8] = 319 & 0xFF, f[9] = 319 >> 8, f[10] = 199, f[66] = 320 & 0xFF, f[67] = 320 >> 8;
  std::uint32_t noise = 12345;
  for (int y = 0; y < 200; ++y) {
    std::vector<std::uint8_t> line(320);
    for (int x = 0; x < 320; ++x) {
      noise = noise * 1103515245u + 12345u;
      line[static_cast<std::size_t>(x)] = x < 160 ? static_cast<std::uint8_t>(32 + y / 4) : static_cast<std::uint8_t>(noise >> 24);
    }
    for (int x = 0; x < 320;) {
      int run = 1;
      while (x + run < 320 && run < 63 && line[static_cast<std::size_t>(x + run)] == line[static_cast<std::size_t>(x)]) ++run;
      if (run > 1 || line[static_cast<std::size_t>(x)] >= 0xC0) f.push_back(static_cast<std::uint8_t>(0xC0 + run));
      f.push_back(line[static_cast<std::size_t>(x)]);
      x += run;
    }
  }
  f.push_back(12);
  for (int i = 0; i < 768; ++i) f.push_back(static_cast<std::uint8_t>(i * 7));
  return {f.begin(), f.end()};
}

}  // namespace

int main(int argc, char** argv) {
  const termello::bench::CommandLine cl(argc, argv, "[runs]",
                                        "Times the title viewer's decoding and presentation of a 320 x 200 picture.");
  const int runs = cl.OptionalSize("runs", 50, 1, 1000);

  termello::platform::MemoryFileSystem files;
  termello::platform::SetFiles(&files);
  termello::bench::Require(files.WriteFile("TMLTitel.PCX", Picture()), "writing the picture");

  tv::Vga vga;
  vga.SetMode13h();
  std::optional<tv::VideoState> video = tv::VideoState::Query(&vga);
  std::vector<std::uint8_t> copy(tv::Vga::kFrameBytes);
  termello::platform::SystemClock clock;  // the viewer's, as main gives it

  const Figures memcpyMs = Time("frame_memcpy", runs, [&] {
    std::memcpy(copy.data(), vga.Frame(), copy.size());
    asm volatile("" : : "r"(copy.data()) : "memory");  // the copy is not optimised away
  });
  const Figures decodeMs = Time("decode_and_draw", runs, [&] {
    vga.SetMode13h();
    tv::PcxStatus status = tv::pcx::kDone;
    (void)tv::PaintTitleScreen(vga, *video, tv::kTitlePicture, status, clock);  // checked below
    if (status != tv::pcx::kDone) termello::bench::Require(status, "decoding the picture");
  });

  const tv::Placement at = tv::PlaceFourByThree(80, 25, 8, 16);
  struct Presentation {
    const char* op;
    tv::OutputChoice choice;
  };
  const Presentation presentations[] = {
      {"present_mosaic_24bit", {tv::PixelProtocol::kSymbols, tv::SymbolColours::kTrueColour}},
      {"present_mosaic_256", {tv::PixelProtocol::kSymbols, tv::SymbolColours::k256}},
      {"present_sixels", {tv::PixelProtocol::kSixels, tv::SymbolColours::kTrueColour}},
  };
  double mosaicMs = 0;
  std::size_t bytes = 0;
  for (const Presentation& p : presentations) {
    const tv::ChafaPresenter presenter(p.choice);
    const Figures f = Time(p.op, runs, [&] { bytes = presenter.Frame(vga, at).size(); });
    if (mosaicMs == 0) mosaicMs = f.mean;
    std::printf("%s_over_decode mean=%.2f bytes=%zu\n", p.op, f.mean / decodeMs.mean, bytes);
  }
  std::printf("decode_and_draw_over_frame_memcpy mean=%.2f\n", decodeMs.mean / std::max(memcpyMs.mean, 1e-6));
  std::printf("title_total_ms mean=%.3f (target: well under 50)\n", decodeMs.mean + mosaicMs);
  termello::platform::SetFiles(nullptr);
  return 0;
}
