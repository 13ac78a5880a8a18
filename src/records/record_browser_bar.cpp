// The record browser's function-key bar and key bindings. The bar has 15 items (the key name
// between two marker bytes is drawn highlighted); they do not fit into 80 columns, so the bar
// shows them in groups behind the "^F1 weitere │" item (Ctrl+F1 or a click on it: next group).
// The keys are bound by their BIOS codes; Enter stays the index browser's select (command 3).
#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "records/record_browser.hpp"
#include "toolkit/colours.hpp"

namespace termello::records {

using platform::Cp437;
using toolkit::KeyBar;
namespace key = platform::key;
namespace cmd = browser_cmd;

namespace {
std::string Marked(std::string_view keyName, std::string_view text) {
  std::string s(1, KeyBar::kMarker);
  s += keyName;
  s += KeyBar::kMarker;
  s += text;
  return s;
}
}  // namespace

std::vector<KeyBar::Item> BrowserBarItems() {
  const std::string shift(1, '\x18');  // the arrow standing for the Shift key
  return {
      {cmd::kHilfe, Marked("F1", " Hilfe")},
      {cmd::kNeu, Marked("F2", " Neu")},
      {cmd::kLoesche, Marked("F3", Cp437(" Lösche"))},
      {cmd::kSuche, Marked("F4", " Suche")},
      {cmd::kEdit, Marked("F5", " Edit")},
      {cmd::kDruck, Marked("F6", " Druck")},
      {cmd::kEnde, Marked("ESC", " Ende")},
      {cmd::kKeyAuf, Marked("F7", " Key auf")},
      {cmd::kKeyAb, Marked("Shift F7", " Key ab")},
      {cmd::kStatus, Marked("F8", " Status")},
      {cmd::kReindex, Marked("F9", " Reindex")},
      {cmd::kAktTests, Marked(shift + " F9", " Akt. Tests")},
      {cmd::kSchnitte, Marked("F10", " Schnitte")},
      {cmd::kKalender, Marked("Alt-F10", " Kalender")},
      {cmd::kDiagramm, Marked(shift + " F10", " Diagramm")},
  };
}

int InitBrowserBar(KeyBar& bar) {
  const toolkit::ListColours& l = toolkit::StandardListColours();
  return bar.Init(toolkit::TheScreen().Rows() - 2, l.item, l.hotKey, BrowserBarItems());
}

void BindBrowserKeys(toolkit::CommandTable& t) {
  const struct {
    int command;
    platform::KeyCode key;
  } bindings[] = {
      {cmd::kHilfe, 0x3B00},    {cmd::kNeu, 0x3C00},      {cmd::kLoesche, 0x3D00},
      {cmd::kSuche, 0x3E00},    {cmd::kEdit, 0x3F00},     {cmd::kDruck, 0x4000},
      {cmd::kKeyAuf, 0x4100},   {cmd::kKeyAb, 0x5A00},    {cmd::kStatus, 0x4200},
      {cmd::kReindex, 0x4300},  {cmd::kAktTests, 0x5C00}, {cmd::kDiagramm, 0x5D00},
      {cmd::kKalender, 0x7100}, {cmd::kSchnitte, 0x4400}, {cmd::kWeitere, 0x5E00},
  };
  static_assert(key::kF1 == 0x3B00 && key::ShiftF(7) == 0x5A00 && key::AltF(10) == 0x7100);
  for (const auto& b : bindings) t.Add(b.command, b.key);
  // Enter (select) and Esc (quit) are exit commands of every table already.
}

}  // namespace termello::records
