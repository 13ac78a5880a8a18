// The record browser's window: where it lies on a screen of any height, how far it may be moved
// and sized, its title and column header, and the colours it shares with the bar.
#include <algorithm>

#include "platform/cp437.hpp"
#include "platform/dos_name.hpp"
#include "records/record_browser.hpp"
#include "toolkit/colours.hpp"

namespace termello::records {

using platform::Cp437;

namespace {
constexpr auto kHeader = Cp437(
    "Schlüssel           Akt. Fach-/Termin-Bez.   Datum       Note  Lehrer/Firma(Ort)   Themen     "
    "         Test-Typ  ");
static_assert(kHeader.size == 113);
}  // namespace

std::string_view BrowserHeader() { return kHeader; }

std::string BrowserTitle(std::string_view dbName, std::string_view artText) {
  std::string title = " ";
  for (const char c : dbName) title += static_cast<char>(platform::DosUpper(static_cast<unsigned char>(c)));
  title += "(";
  title += artText;
  title += ") ";
  return title;
}

toolkit::Rect BrowserInside(int screenRows) { return toolkit::Rect{2, 4, 79, screenRows - 5}; }

WindowLimits BrowserLimits(std::string_view dbName, int screenRows) {
  WindowLimits l;
  l.area = toolkit::Rect{1, 2, toolkit::Screen::kColumns, screenRows - 1};
  l.maxWidth = std::min(toolkit::Screen::kColumns, l.area.Width());
  l.maxHeight = std::min(screenRows - 1, l.area.Height());
  l.minWidth = std::min(static_cast<int>(dbName.size()) + 8, l.maxWidth);
  l.minHeight = std::min(4, l.maxHeight);
  return l;
}

toolkit::Rect ZoomedInside(const WindowLimits& limits) {
  const toolkit::Rect& a = limits.area;
  return toolkit::Rect{a.x1 + 1, a.y1 + 1, a.x1 + limits.maxWidth - 2, a.y1 + limits.maxHeight - 2};
}

BrowserColours PlannerListColours() {
  const toolkit::ListColours& l = toolkit::StandardListColours();
  return BrowserColours{l.frame, l.header, l.item, l.highlight, l.hotKey, l.scrollBar, l.scrollThumb};
}

}  // namespace termello::records
