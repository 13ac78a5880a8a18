// Picture files for the viewer's tests, made as bytes: a header with the fields a test sets, the
// image data as the test writes it (raw run-length bytes, so that each test shows exactly what
// the decoder gets), and an optional 256-colour palette at the end. The fixture puts the file
// into an in-memory file system, gives the viewer a clock standing at 12:04:17 (swap file
// "417MDR.$$$"; the process's clock is left as it is) and a VGA in mode 13h.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/file_system.hpp"
#include "support/manual_clock.hpp"
#include "support/memory_file_system.hpp"
#include "titleviewer/pcx_picture.hpp"
#include "titleviewer/title_screen.hpp"
#include "titleviewer/vga.hpp"
#include "titleviewer/video_state.hpp"

namespace termello::titleviewer::testing {

using Bytes = std::vector<std::uint8_t>;

struct PcxFields {
  std::uint8_t manufacturer = 10;
  std::uint8_t version = 5;
  std::uint8_t encoding = 1;
  std::uint8_t bitsPerPixel = 8;
  std::uint8_t planes = 1;
  std::int16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::uint16_t bytesPerLine = 0;
  std::array<std::uint8_t, 48> headerPalette{};
};

// A 256-colour picture of w x h pixels with B = w (or the B given).
inline PcxFields Colours256(int w, int h, int b = 0) {
  PcxFields s;
  s.xmax = static_cast<std::int16_t>(w - 1);
  s.ymax = static_cast<std::int16_t>(h - 1);
  s.bytesPerLine = static_cast<std::uint16_t>(b ? b : w);
  return s;
}
// A 16-colour picture (1 bit, `planes` planes) of w x h pixels with B bytes per plane.
inline PcxFields Colours16(int planes, int w, int h, int b) {
  PcxFields s = Colours256(w, h, b);
  s.bitsPerPixel = 1;
  s.planes = static_cast<std::uint8_t>(planes);
  return s;
}

inline void Put16(Bytes& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

// The palette of 256 triplets i -> (255 - i, i, i / 2), 8 bits each, with its marker 12.
inline Bytes TrailingPalette() {
  Bytes p{12};
  for (int i = 0; i < 256; ++i) p.insert(p.end(), {static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2)});
  return p;
}

inline Bytes PcxFile(const PcxFields& s, const Bytes& data, const Bytes& trailer = {}) {
  Bytes f(128, 0);
  f[0] = s.manufacturer;
  f[1] = s.version;
  f[2] = s.encoding;
  f[3] = s.bitsPerPixel;
  Put16(f, 4, s.xmin);
  Put16(f, 6, s.ymin);
  Put16(f, 8, s.xmax);
  Put16(f, 10, s.ymax);
  std::copy(s.headerPalette.begin(), s.headerPalette.end(), f.begin() + 16);
  f[65] = s.planes;
  Put16(f, 66, s.bytesPerLine);
  f.insert(f.end(), data.begin(), data.end());
  f.insert(f.end(), trailer.begin(), trailer.end());
  return f;
}

// `count` pixels of one value as runs of at most 63.
inline void AddRun(Bytes& out, int count, std::uint8_t value) {
  while (count > 0) {
    const int n = count > 63 ? 63 : count;
    out.push_back(static_cast<std::uint8_t>(0xC0 + n));
    out.push_back(value);
    count -= n;
  }
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetFiles(&files_);
    files_.SetFreeSpace({64, 1000000, 512, 2000000});  // 32 GB free
    vga_.SetMode13h();
  }
  void TearDown() override {
    platform::SetFiles(nullptr);
  }

  void WritePicture(const Bytes& file, const std::string& name = "TMLTitel.PCX") {
    ASSERT_EQ(files_.WriteFile(name, std::string(file.begin(), file.end())), platform::dos::kOk);
  }
  // The viewer's whole screen for a picture file; its status.
  PcxStatus Show(const Bytes& file) {
    WritePicture(file);
    PcxStatus status = pcx::kDone;
    (void)PaintTitleScreen(vga_, *video_, kTitlePicture, status, clock_);  // the status tells
    return status;
  }
  std::unique_ptr<PcxPicture> Open(const Bytes& file, PcxStatus& status) {
    WritePicture(file);
    return PcxPicture::Open(kTitlePicture, &*video_, vga_, status);
  }

  std::uint8_t Pixel(int x, int y) const { return vga_.Frame()[y * Vga::kWidth + x]; }
  std::vector<int> Row(int y, int from, int n) const {
    std::vector<int> r;
    for (int x = from; x < from + n; ++x) r.push_back(Pixel(x, y));
    return r;
  }
  // Pixels other than colour 0 outside the rectangle of w x h at the top left.
  int LitOutside(int w, int h) const {
    int lit = 0;
    for (int y = 0; y < Vga::kHeight; ++y)
      for (int x = 0; x < Vga::kWidth; ++x)
        if ((x >= w || y >= h) && Pixel(x, y) != 0) ++lit;
    return lit;
  }
  std::array<int, 3> Dac(int reg) const {
    const auto& d = vga_.Registers();
    return {d[reg * 3], d[reg * 3 + 1], d[reg * 3 + 2]};
  }
  std::array<int, 3> DefaultColour(int reg) const {
    const auto& d = DefaultDac();
    return {d[reg * 3], d[reg * 3 + 1], d[reg * 3 + 2]};
  }

  static constexpr const char* kSwapName = "417MDR.$$$";
  platform::MemoryFileSystem files_;
  platform::ManualClock clock_{platform::DateTime{2026, 12, 22, 12, 4, 17}};
  Vga vga_;
  std::optional<VideoState> video_ = VideoState::Query(&vga_);
};

}  // namespace termello::titleviewer::testing
