// The input boxes on the toolkit's entry screen. The field sits on the box's second line right
// after two blanks, the prompt and one more blank (column x1 + prompt length + 3).
#include "shell/input_boxes.hpp"

#include <string>

#include "platform/bios_keys.hpp"
#include "platform/cp437.hpp"
#include "shell/box_layout.hpp"
#include "shell/date_time_line.hpp"
#include "shell/help_window.hpp"
#include "shell/message_boxes.hpp"
#include "shell/mouse_hidden.hpp"
#include "shell/new_database_name.hpp"
#include "shell/program_exit.hpp"
#include "shell/session.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/picture.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {

constexpr int kRoom = 12;
constexpr std::string_view kCancelled = "\\";

// Strips blanks only, and keeps those inside: "  AB C " gives a = 2, b = 5 and so the 4 characters
// "AB C". Text without any other character must return early, since substr from npos would throw.
std::string Trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// The box common to the three kinds: laid out, initialised, titled, Enter as done, hooks. The
// field's relative column is returned in fieldX. False when the box cannot be built: the end is
// asked for.
bool OpenInputBox(Session& session, toolkit::EntryScreen& screen, std::string_view title, std::string_view bottom,
                  std::string_view prompt, bool withHelp, int& fieldX) {
  const std::string line = std::string(bottom) + std::string(kRoom, ' ');
  const BoxRect box = BoxLayout(line, toolkit::TheScreen().Rows());
  const int status = screen.Init({box.x1, box.y1, box.x2, box.y2}, toolkit::kDoubleFrame);
  if (status != toolkit::status::kOk) {
    AskForEndStatus(session, Cp437("Error initializing entry screen: "), status);
    return false;
  }
  screen.SetHeader(title);
  screen.SetBottomHeader(bottom);
  InstallHooks(session, screen.Commands(), withHelp);
  if (!withHelp) screen.Commands().helpProc = nullptr;
  screen.errorProc = [&session](std::string_view message) { FieldErrorHint(session, message); };
  AddEnterAsDone(session, screen);
  screen.AddText(1, 2, "  " + std::string(prompt));
  fieldX = static_cast<int>(prompt.size()) + 4;
  return true;
}

}  // namespace

std::string AskFileName(Session& session, int /*scheme*/, std::string_view title, std::string_view bottom,
                        std::string_view prompt, char extra1, char extra2) {
  MouseHidden mouse;
  // The name's and the extension's characters serve as the classes of 9 and a only while the
  // box is open.
  toolkit::ScopedCharClasses keepClasses;
  std::string extensionChars =
      std::string(Cp437(" -0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyzüäö"));
  extensionChars += extra1;
  extensionChars += extra2;
  toolkit::PictureClasses().SetClass('9', DatabaseNameChars());
  toolkit::PictureClasses().SetClass('a', toolkit::CharSet(extensionChars));

  std::string name;
  std::string extension = "DAT";
  toolkit::EntryScreen screen;
  int x = 0;
  if (!OpenInputBox(session, screen, title, bottom, prompt, false, x)) return std::string(kCancelled);
  // The box keeps its width; the name scrolls in its 8 columns up to a whole name on disk.
  toolkit::EntryField& nameField = screen.AddString(x, 2, "", x, 2, name, toolkit::Picture("99999999"), 0);
  nameField.scroll = {kLongestFileName, DiskBytes};
  screen.AddText(x + 8, 2, ".");
  screen.AddString(x + 9, 2, "", x + 9, 2, extension, toolkit::Picture("aaa"), 0);
  screen.Draw();
  for (;;) {
    const int cmd = screen.Run();
    if (cmd == toolkit::kCmdQuit) return std::string(kCancelled);
    if (cmd == toolkit::kCmdDone) break;
  }
  return Trim(name) + "." + Trim(extension);
}

namespace {
std::string AskLine(Session& session, std::string_view title, std::string_view bottom, std::string_view prompt,
                    std::string start, const char* picture, bool upper, int helpTopic) {
  HelpScope help(session);
  if (!help.Ready()) return std::string(kCancelled);
  MouseHidden mouse;
  toolkit::EntryScreen screen;
  int x = 0;
  if (!OpenInputBox(session, screen, title, bottom, prompt, true, x)) return std::string(kCancelled);
  std::string text = std::move(start);
  toolkit::EntryField& f = screen.AddString(x, 2, "", x, 2, text, toolkit::Picture(picture), helpTopic);
  f.upper = upper;
  screen.Draw();
  for (;;) {
    const int cmd = screen.Run();
    if (cmd == toolkit::kCmdQuit) return std::string(kCancelled);
    if (cmd == toolkit::kCmdDone) return text;
  }
}
}  // namespace

std::string AskText(Session& session, int /*scheme*/, std::string_view title, std::string_view bottom,
                    std::string_view prompt, int helpTopic, int, int) {
  return AskLine(session, title, bottom, prompt, "", "XXXXXXXXXXXX", true, helpTopic);
}

std::string AskNumber(Session& session, int /*scheme*/, std::string_view title, std::string_view bottom,
                      std::string_view prompt, std::uint8_t defaultValue, int helpTopic, int, int) {
  return AskLine(session, title, bottom, prompt, std::to_string(defaultValue), "999999999999", false,
                 helpTopic);
}

void FieldErrorHint(Session& session, std::string_view message) {
  if (!session.fieldMessages) return;
  ShowHint(session, 0, std::string(Cp437("^ ")) + std::string(message));
}

void SetFieldMessages(Session& session, bool on) { session.fieldMessages = on; }
bool FieldMessages(Session& session) { return session.fieldMessages; }

bool AddEnterAsDone(Session& session, toolkit::EntryScreen& screen) {
  if (screen.AddEnterAsDone()) return true;
  ShowHint(session, 0, Cp437("Abbruch-Tasten können NICHT^hinzugefügt werden !"));
  return false;
}

}  // namespace termello::shell
