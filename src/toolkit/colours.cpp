// The display choice, the colour/mono mapping and the standard colour sets.
#include "toolkit/colours.hpp"

#include "toolkit/desktop.hpp"
#include "toolkit/screen.hpp"

namespace termello::toolkit {

namespace {
// Perceived brightness of a 4-bit PC colour (bit 0 blue, 1 green, 2 red, 3 intensity).
int Brightness(int c) {
  int b = ((c & 1) ? 11 : 0) + ((c & 2) ? 59 : 0) + ((c & 4) ? 30 : 0);
  if (c & 8) b += 60;
  if (c == 8) b = 35;  // dark grey
  return b;
}
}  // namespace

void SetColourDisplay(std::uint8_t choice) {
  TheDesktop().colourChoice = (choice == kColourOn || choice == kColourMono) ? choice : kColourAutomatic;
}

std::uint8_t ColourDisplay() { return TheDesktop().colourChoice; }

bool IsColourDisplay() {
  if (TheDesktop().colourChoice == kColourOn) return true;
  if (TheDesktop().colourChoice == kColourMono) return false;
  const auto* terminal = TheScreen().Terminal();
  return terminal != nullptr && terminal->HasColours();
}

std::uint8_t MonoOf(std::uint8_t a) {
  const std::uint8_t blink = a & 0x80;
  const int fg = a & 0x0F;
  const int bg = (a >> 4) & 0x07;
  if (fg == bg) return blink;  // invisible stays invisible
  std::uint8_t m;
  if (Brightness(fg) < Brightness(bg))
    m = 0x70;
  else
    m = (fg & 0x08) ? 0x0F : 0x07;
  return static_cast<std::uint8_t>(m | blink);
}

std::uint8_t MapColour(std::uint8_t colourAttr, std::uint8_t monoAttr) {
  return IsColourDisplay() ? colourAttr : monoAttr;
}

std::uint8_t MapColour(std::uint8_t colourAttr) {
  return IsColourDisplay() ? colourAttr : MonoOf(colourAttr);
}

const WindowColours& StandardWindowColours() {
  // Frame and headers yellow on blue, text white on blue.
  static const WindowColours c{{0x1E, 0x07}, {0x1E, 0x0F}, {0x1F, 0x07}, {0x17, 0x07}, {0x71, 0x70}};
  return c;
}

const WindowColours& SecondWindowColours() {
  // Yellow on blue throughout: the analyses' pages write their own attributes on it.
  static const WindowColours c{{0x1B, 0x07}, {0x1E, 0x0F}, {0x1E, 0x07}, {0x17, 0x07}, {0x71, 0x70}};
  return c;
}

const WindowColours& HintWindowColours() {
  // Boxes stand out from the blue windows: white on red frame, black on light grey text.
  static const WindowColours c{{0x4F, 0x0F}, {0x4E, 0x70}, {0x4F, 0x07}, {0x47, 0x07}, {0x74, 0x70}};
  return c;
}

const MenuColours& StandardMenuColours() {
  static const MenuColours c{{0x30, 0x07}, {0x3F, 0x0F}, {0x30, 0x07},
                             {0x0B, 0x70}, {0x3E, 0x0F}, {0x0E, 0x7F}};
  return c;
}

const ListColours& StandardListColours() {
  static const ListColours c{{0x3F, 0x07}, {0x3E, 0x0F}, {0x30, 0x07}, {0x0B, 0x70},
                             {0x3E, 0x0F}, {0x0E, 0x7F}, {0x37, 0x07}, {0x70, 0x70}};
  return c;
}

const EntryColours& StandardEntryColours() {
  static const EntryColours c{{0x1E, 0x07}, {0x1E, 0x0F}, {0x1F, 0x07}, {0x1E, 0x07}, {0x30, 0x70},
                              {0x2F, 0x0F}, {0x17, 0x07}, {0x17, 0x07}, {0x71, 0x70}};
  return c;
}

}  // namespace termello::toolkit
