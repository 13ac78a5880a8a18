// The names screen on the toolkit's entry screen.
#include "shell/edit_names.hpp"

#include <string>

#include "platform/cp437.hpp"
#include "records/farb_attribut.hpp"
#include "records/names_tables.hpp"
#include "shell/date_time_line.hpp"
#include "shell/help_window.hpp"
#include "shell/input_boxes.hpp"
#include "shell/program_exit.hpp"
#include "shell/session.hpp"
#include "toolkit/entry_screen.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/frame.hpp"
#include "toolkit/picture.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {

constexpr int kEntries = 20;

// The field reads and writes the stored entry; the bytes behind a shorter new name stay, so an
// entry that is not edited is written back exactly as it was read.
toolkit::TextAccess AccessOf(records::NameEntry& entry) {
  return {[&entry] { return entry.str(); }, [&entry](std::string_view v) { entry.assign(v); }};
}

// Shows the mouse pointer while the screen is open and hides it afterwards.
class MouseShown {
 public:
  MouseShown() { toolkit::Input().ShowMouse(true); }
  ~MouseShown() { toolkit::Input().ShowMouse(false); }
  MouseShown(const MouseShown&) = delete;
  MouseShown& operator=(const MouseShown&) = delete;
};

}  // namespace

toolkit::Rect NamesWindowRect(int rows) {
  const int top = (rows - 21) / 2;
  return {5, top, toolkit::Screen::kColumns - 5, rows - top};
}

void EditNames(Session& session) {
  MouseShown mouse;
  HelpScope help(session);
  if (!help.Ready()) return;
  toolkit::EntryScreen screen;
  const int status = screen.Init(NamesWindowRect(toolkit::TheScreen().Rows()), toolkit::kDoubleBarFrame);
  if (status != toolkit::status::kOk) {
    AskForEndStatus(session, Cp437("Error initializing entry screen: "), status);
    return;
  }
  screen.SetHeader(Cp437(" > Fächer/Termine <    > Lehrer/Firma(Ort) <    > Farbe < "));
  screen.SetBottomHeader(Cp437(" Maske mit STRG + ENTER abschließen ! "));
  InstallHooks(session, screen.Commands());
  screen.errorProc = [&session](std::string_view message) { FieldErrorHint(session, message); };

  records::NamesTables& names = session.records.names;
  const toolkit::Picture namePicture = toolkit::Picture::AnyOf(records::kNameMax);
  for (int i = 1; i <= kEntries; ++i) {
    const auto n = static_cast<std::size_t>(i);
    const int line = i + 1;
    const std::string number = std::to_string(i);
    screen.AddString(i < 10 ? 3 : 2, line, number, 5, line, AccessOf(names.fach[n]), namePicture,
                     kNamesHelpTopic);
    screen.AddString(28, line, ">", 30, line, AccessOf(names.lehrer[n]), namePicture,
                     kNamesHelpTopic);
    screen.AddChoice(53, line, ">", 55, line, 10, names.farben[n],
                     [](int step, std::uint8_t& colour) { return records::CycleColour(step, colour); },
                     kNamesHelpTopic);
  }

  screen.Draw();
  for (;;) {
    const int cmd = screen.Run();
    if (cmd == toolkit::kCmdDone || cmd == toolkit::kCmdQuit) break;
  }
  screen.Erase();
}

}  // namespace termello::shell
