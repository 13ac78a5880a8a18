// make_title_pcx OUTPUT: draws the title picture TMLTitel.PCX, 320 x 200 pixels in 256 colours:
// the program's name "Termello" and "Terminplaner für Schüler" over a calendar page with its
// exam days ringed, in the viewer's own bitmap font. The file is run-length encoded line by
// line, with the 256-colour palette at its end.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/cp437.hpp"
#include "titleviewer/bitmap_font.hpp"
#include "output_file.hpp"

namespace {

using termello::platform::Cp437;
namespace tv = termello::titleviewer;

constexpr int kW = 320;
constexpr int kH = 200;

// The picture's colours (8-bit red, green, blue); 32 to 95 are the sky's gradient.
enum Colour : std::uint8_t {
  kBlack = 0, kWhite, kInk, kRed, kDarkRed, kPaper, kGrid, kSilver, kYellow, kGreen, kBlue, kShadow,
  kSky = 32,
};
constexpr int kSkySteps = 64;

struct Rgb {
  std::uint8_t r, g, b;
};

std::array<Rgb, 256> Palette() {
  std::array<Rgb, 256> p{};
  p[kWhite] = {255, 255, 255};
  p[kInk] = {30, 30, 60};
  p[kRed] = {210, 40, 40};
  p[kDarkRed] = {140, 20, 24};
  p[kPaper] = {250, 247, 232};
  p[kGrid] = {176, 176, 190};
  p[kSilver] = {205, 205, 215};
  p[kYellow] = {252, 212, 64};
  p[kGreen] = {40, 150, 70};
  p[kBlue] = {50, 90, 200};
  p[kShadow] = {14, 22, 60};
  for (int i = 0; i < kSkySteps; ++i) {
    const auto mix = [i](int top, int bottom) { return static_cast<std::uint8_t>(top + (bottom - top) * i / (kSkySteps - 1)); };
    p[kSky + i] = {mix(16, 90), mix(34, 150), mix(96, 225)};
  }
  return p;
}

class Canvas {
 public:
  Canvas() : pixels_(static_cast<std::size_t>(kW) * kH, kBlack) {}
  void Set(int x, int y, std::uint8_t c) {
    if (x >= 0 && x < kW && y >= 0 && y < kH) pixels_[static_cast<std::size_t>(y) * kW + x] = c;
  }
  void Fill(int x1, int y1, int x2, int y2, std::uint8_t c) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Set(x, y, c);
  }
  // A ring of radius r and two pixels' thickness around (cx, cy).
  void Ring(int cx, int cy, int rx, int ry, std::uint8_t c) {
    for (int y = -ry - 2; y <= ry + 2; ++y)
      for (int x = -rx - 2; x <= rx + 2; ++x) {
        const double d = (x * x) / double(rx * rx) + (y * y) / double(ry * ry);
        if (d >= 0.80 && d <= 1.25) Set(cx + x, cy + y, c);
      }
  }
  void Text(int x, int y, std::string_view cp437, std::uint8_t c, int scale) {
    tv::DrawText({pixels_.data(), kW, kH}, x, y, cp437, c, scale);
  }
  const std::uint8_t* Row(int y) const { return &pixels_[static_cast<std::size_t>(y) * kW]; }

 private:
  std::vector<std::uint8_t> pixels_;
};

void Centred(Canvas& c, int y, std::string_view text, std::uint8_t colour, int scale, bool shadow) {
  const int x = (kW - tv::TextWidth(text, scale) + scale) / 2;
  if (shadow) c.Text(x + scale / 2 + 1, y + scale / 2 + 1, text, kShadow, scale);
  c.Text(x, y, text, colour, scale);
}

void CalendarPage(Canvas& c) {
  constexpr int left = 66, top = 72, right = 254, bottom = 188;
  c.Fill(left + 4, top + 4, right + 4, bottom + 4, kShadow);
  c.Fill(left, top, right, bottom, kPaper);
  c.Fill(left, top, right, top + 15, kRed);
  c.Fill(left, top + 15, right, top + 16, kDarkRed);
  for (int x = left + 14; x < right; x += 28) {  // the binder rings over the red band
    c.Fill(x, top - 5, x + 3, top + 5, kSilver);
    c.Fill(x + 1, top + 3, x + 2, top + 4, kInk);
  }
  c.Text(left + (right - left - tv::TextWidth(Cp437("Klausuren & Termine").view()) + 1) / 2, top + 5,
         Cp437("Klausuren & Termine").view(), kWhite, 1);
  constexpr int cellW = 26, cellH = 16, gridLeft = left + 3, gridTop = top + 30;
  constexpr std::string_view kDays[7] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
  for (int d = 0; d < 7; ++d)
    c.Text(gridLeft + d * cellW + 7, top + 20, kDays[d], d >= 5 ? kRed : kInk, 1);
  for (int row = 0; row <= 5; ++row) c.Fill(gridLeft, gridTop + row * cellH - 3, gridLeft + 7 * cellW, gridTop + row * cellH - 3, kGrid);
  for (int day = 1; day <= 31; ++day) {
    const int slot = day + 1;  // the month begins on a Wednesday
    const int col = slot % 7, row = slot / 7;
    if (row > 4) break;
    const std::string number = std::to_string(day);
    const int x = gridLeft + col * cellW + (cellW - tv::TextWidth(number)) / 2;
    const int y = gridTop + row * cellH + 1;
    c.Text(x, y, number, col >= 5 ? kRed : kInk, 1);
  }
  // Exam days ringed red, an appointment green, a test blue.
  const auto mark = [&](int day, std::uint8_t colour) {
    const int slot = day + 1;
    c.Ring(gridLeft + (slot % 7) * cellW + cellW / 2, gridTop + (slot / 7) * cellH + 4, 10, 7, colour);
  };
  mark(8, kRed);
  mark(17, kRed);
  mark(12, kGreen);
  mark(23, kBlue);
}

Canvas Draw() {
  Canvas c;
  for (int y = 0; y < kH; ++y) c.Fill(0, y, kW - 1, y, static_cast<std::uint8_t>(kSky + y * kSkySteps / kH));
  Centred(c, 6, "Termello", kWhite, 5, true);
  Centred(c, 48, Cp437("Terminplaner für Schüler").view(), kYellow, 2, true);
  CalendarPage(c);
  c.Text(kW - tv::TextWidth("Version 1.4 P") - 3, kH - 9, "Version 1.4 P", kWhite, 1);
  return c;
}

// One scan line run-length encoded: a run of up to 63 equal bytes as C0h + count and the byte;
// a single byte below C0h as itself.
void EncodeLine(const std::uint8_t* line, int n, std::vector<std::uint8_t>& out) {
  for (int i = 0; i < n;) {
    int run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i]) ++run;
    if (run > 1 || line[i] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 + run));
    out.push_back(line[i]);
    i += run;
  }
}

void Put16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

std::vector<std::uint8_t> Encode(const Canvas& c, const std::array<Rgb, 256>& palette) {
  std::vector<std::uint8_t> file(128, 0);
  file[0] = 10;  // manufacturer
  file[1] = 5;   // version with a 256-colour palette
  file[2] = 1;   // run-length encoding
  file[3] = 8;   // bits per pixel
  Put16(file, 8, kW - 1);
  Put16(file, 10, kH - 1);
  Put16(file, 12, kW);
  Put16(file, 14, kH);
  for (int i = 0; i < 16; ++i) {
    file[16 + i * 3] = palette[static_cast<std::size_t>(i)].r;
    file[17 + i * 3] = palette[static_cast<std::size_t>(i)].g;
    file[18 + i * 3] = palette[static_cast<std::size_t>(i)].b;
  }
  file[65] = 1;  // planes
  Put16(file, 66, kW);
  Put16(file, 68, 1);  // colour palette
  for (int y = 0; y < kH; ++y) EncodeLine(c.Row(y), kW, file);
  file.push_back(12);
  for (const Rgb& p : palette) file.insert(file.end(), {p.r, p.g, p.b});
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_title_pcx OUTPUT\n");
    return 2;
  }
  const std::vector<std::uint8_t> bytes = Encode(Draw(), Palette());
  return termello::tools::WriteOutput(argv[1], bytes);
}
