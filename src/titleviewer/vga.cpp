// The virtual VGA and its default colours.
#include "titleviewer/vga.hpp"

#include <algorithm>

namespace termello::titleviewer {

namespace {

// One ring of 24 hues from blue over magenta, red, yellow and green to cyan, on five levels
// from the ring's low to its high value.
void HueRing(std::uint8_t* out, const std::array<std::uint8_t, 5>& level) {
  // For each of the 24 steps: the level index (0..4) of red, green and blue.
  static constexpr std::uint8_t kSteps[24][3] = {
      {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
      {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
      {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
  for (int s = 0; s < 24; ++s)
    for (int c = 0; c < 3; ++c) out[s * 3 + c] = level[kSteps[s][c]];
}

Vga::Dac MakeDefaultDac() {
  Vga::Dac dac{};
  static constexpr std::uint8_t kText[16][3] = {
      {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
      {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
      {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) dac[i * 3 + c] = kText[i][c];
  static constexpr std::uint8_t kGrey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) dac[(16 + i) * 3 + c] = kGrey[i];
  // High, medium and low intensity, each with high, medium and low saturation.
  static constexpr std::array<std::uint8_t, 5> kRings[9] = {
      {{0, 16, 31, 47, 63}}, {{31, 39, 47, 55, 63}}, {{45, 49, 54, 58, 63}},
      {{0, 7, 14, 21, 28}},  {{14, 17, 21, 24, 28}}, {{20, 22, 24, 26, 28}},
      {{0, 4, 8, 12, 16}},   {{8, 10, 12, 14, 16}},  {{11, 12, 13, 15, 16}}};
  for (int r = 0; r < 9; ++r) HueRing(&dac[(32 + r * 24) * 3], kRings[r]);
  return dac;  // registers 248..255 stay black
}

}  // namespace

const Vga::Dac& DefaultDac() {
  static const Vga::Dac dac = MakeDefaultDac();
  return dac;
}

Vga::Vga() : dac_(DefaultDac()) {}

void Vga::SetMode13h() {
  mode_ = kMode13h;
  frame_.fill(0);
  dac_ = DefaultDac();
}

void Vga::LoadDac(int first, int count, const std::uint8_t* triplets) {
  for (int i = 0; i < count; ++i) {
    const int reg = first + i;
    if (reg < 0) continue;
    if (reg > 255) break;
    for (int c = 0; c < 3; ++c) dac_[static_cast<std::size_t>(reg) * 3 + c] = triplets[i * 3 + c] & 0x3F;
  }
}

void Vga::ToRgb(std::uint8_t* rgb) const {
  for (std::size_t p = 0; p < kFrameBytes; ++p) {
    const std::uint8_t* c = &dac_[frame_[p] * 3u];
    rgb[p * 3] = Widen(c[0]);
    rgb[p * 3 + 1] = Widen(c[1]);
    rgb[p * 3 + 2] = Widen(c[2]);
  }
}

void Vga::ToRgba(std::uint8_t* rgba) const {
  // One lookup table of the 256 colours: the frame is converted with a single load per pixel.
  std::array<std::uint32_t, 256> packed{};
  for (int i = 0; i < 256; ++i) {
    const std::uint8_t* c = &dac_[static_cast<std::size_t>(i) * 3];
    const std::uint8_t bytes[4] = {Widen(c[0]), Widen(c[1]), Widen(c[2]), 255};
    std::copy_n(bytes, 4, reinterpret_cast<std::uint8_t*>(&packed[static_cast<std::size_t>(i)]));
  }
  for (std::size_t p = 0; p < kFrameBytes; ++p)
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&packed[frame_[p]]), 4, rgba + p * 4);
}

}  // namespace termello::titleviewer
