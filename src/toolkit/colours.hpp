// Colours: the display choice (`ColourDisplay`: 0 automatic, 1 colour, 2 monochrome), the
// colour/mono mapping every window, menu, list and direct write goes through, and the standard
// colour sets of the toolkit's objects.
//
// Contract:
// - A colour is chosen when an object is built (Init), not when it is drawn: after a change of
//   ColourDisplay the program erases and rebuilds what it shows.
// - MapColour(colour, mono) gives `colour` on a colour display and `mono` otherwise; MapColour(a)
//   gives `a` or MonoOf(a). Automatic means: the current screen's terminal has colours (the
//   platform terminal answers false when NO_COLOR is set).
// - MonoOf keeps the blink bit and maps by brightness: foreground and background of one colour
//   (invisible) stay invisible (0x00), a foreground darker than its background becomes inverse
//   0x70, a bright foreground 0x0F, any other 0x07.
#pragma once

#include <cstdint>

namespace termello::toolkit {

inline constexpr std::uint8_t kColourAutomatic = 0;
inline constexpr std::uint8_t kColourOn = 1;
inline constexpr std::uint8_t kColourMono = 2;

void SetColourDisplay(std::uint8_t choice);  // other values count as automatic
std::uint8_t ColourDisplay();
bool IsColourDisplay();

std::uint8_t MonoOf(std::uint8_t colourAttr);
std::uint8_t MapColour(std::uint8_t colourAttr, std::uint8_t monoAttr);
std::uint8_t MapColour(std::uint8_t colourAttr);

// One attribute in both forms.
struct ColourPair {
  std::uint8_t colour = 0x07;
  std::uint8_t mono = 0x07;
  std::uint8_t Get() const { return MapColour(colour, mono); }
};

// Windows (and the wait windows, boxes, viewer windows built on them).
struct WindowColours {
  ColourPair frame, header, body, scrollBar, scrollThumb;
};
// Pull-down menus: bar and submenus.
struct MenuColours {
  ColourPair frame, header, item, highlight, hotKey, hotKeyHighlight;
};
// Pick lists, the one-line answer bar, directory lists.
struct ListColours {
  ColourPair frame, header, item, highlight, hotKey, hotKeyHighlight, scrollBar, scrollThumb;
};
// Entry screens: prompts, fields (the one being edited, protected ones), plain texts.
struct EntryColours {
  ColourPair frame, header, body, prompt, field, activeField, protectedField, scrollBar,
      scrollThumb;
};

// Standard sets (values fixed at compile time; Get() resolves them when an object is built).
const WindowColours& StandardWindowColours();  // white/yellow on blue
const WindowColours& SecondWindowColours();    // wait windows of kinds 2 and 3
const WindowColours& HintWindowColours();      // boxes: hints and questions
const MenuColours& StandardMenuColours();      // black on cyan, highlight inverted
const ListColours& StandardListColours();
const EntryColours& StandardEntryColours();

}  // namespace termello::toolkit
