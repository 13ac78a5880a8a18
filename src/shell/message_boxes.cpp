// The question and hint boxes over the toolkit's window and one-line pick bar.
#include "shell/message_boxes.hpp"

#include <vector>

#include "platform/cp437.hpp"
#include "platform/key_decoder.hpp"
#include "shell/box_layout.hpp"
#include "shell/date_time_line.hpp"
#include "shell/help_window.hpp"
#include "shell/mouse_hidden.hpp"
#include "shell/program_exit.hpp"
#include "shell/unattended_terminal.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/pick_bar.hpp"
#include "toolkit/screen.hpp"
#include "toolkit/status.hpp"
#include "toolkit/window.hpp"

namespace termello::shell {

using platform::Cp437;
namespace key = platform::key;

namespace {

enum : int { kCmdJa = toolkit::kCmdUser + 1, kCmdNein, kCmdAskHelp };

// The answer bar's first column: centred by the box rule on the frame line below the inside.
int AnswerBarColumn(const BoxRect& box) { return box.x1 + RoundHalf(box.x2 - box.x1 - 18); }

// Opens the box for text (false when the window cannot be had) and writes the text. The
// question's bottom text lies where its answer bar goes, so that the bar covers it exactly.
bool OpenBox(toolkit::Window& w, std::string_view text, std::string_view title,
             std::string_view bottom, bool underAnswerBar, BoxRect& box) {
  box = BoxLayout(text, toolkit::TheScreen().Rows());
  if (w.Init({box.x1, box.y1, box.x2, box.y2}, toolkit::kDoubleFrame,
             toolkit::HintWindowColours()) != toolkit::status::kOk)
    return false;
  w.SetHeader(title);
  if (underAnswerBar)
    w.SetBottomHeader(bottom, AnswerBarColumn(box));
  else
    w.SetBottomHeader(bottom);
  w.Draw();
  for (const BoxLine& line : BoxTextLines(text, box)) w.WriteAt(line.column, line.row, line.text);
  return true;
}

// A character key, bound with the scan code the PC keyboard gives it and without one, since
// terminals do not all tell the two apart.
void BindChar(toolkit::CommandTable& t, int command, char ch) {
  const auto c = static_cast<std::uint8_t>(ch);
  t.Add(command, platform::KeyForAscii(c));
  t.Add(command, static_cast<platform::KeyCode>(c));
}

}  // namespace

toolkit::Answer AskYesNo(Session& session, int /*scheme*/, std::string_view text, bool jaPreselected, int helpTopic) {
  using toolkit::Answer;
  // Nobody can answer: the question is told, and Nein is the harmless answer.
  if (UnattendedTerminal* u = UnattendedScreen()) {
    u->Tell(Cp437("Frage (Nein): "), text);
    return Answer::kNein;
  }
  HelpScope help(session);  // a question offers help: without a usable help file it is never put
  if (!help.Ready()) return Answer::kNone;
  MouseHidden mouse;
  toolkit::Window w;
  BoxRect box;
  // Without a window there is no question to put: the answer is the harmless one.
  if (!OpenBox(w, text, Cp437(" !! ABFRAGE !! "), Cp437("  JA   NEIN   ??  "), true, box))
    return Answer::kNein;

  toolkit::PickBar bar;
  const int status =
      bar.Init(AnswerBarColumn(box), box.y2 + 1, 6,
               toolkit::StandardListColours(),
               {{std::string(Cp437("  JA  ")), {3}}, {std::string(Cp437(" NEIN ")), {2}},
                {std::string(Cp437("  ??  ")), {3, 4}}});
  if (status != toolkit::status::kOk) {
    AskForEndStatus(session, Cp437("Init von PickList gescheitert, Status = "), status);
    return Answer::kNone;
  }
  toolkit::CommandTable& t = bar.Commands();
  InstallHooks(session, t);
  bar.helpTopic = helpTopic;
  BindChar(t, kCmdJa, 'j');
  BindChar(t, kCmdJa, 'J');
  BindChar(t, kCmdNein, 'n');
  BindChar(t, kCmdNein, 'N');
  t.Add(kCmdNein, key::kEsc);
  BindChar(t, kCmdAskHelp, '?');
  bar.SetChoice(jaPreselected ? 1 : 2);

  for (;;) {
    bar.Draw();
    const int cmd = bar.Run();
    if (cmd == kCmdJa) return Answer::kJa;
    if (cmd == kCmdNein || cmd == toolkit::kCmdQuit) return Answer::kNein;
    if (cmd == toolkit::kCmdSelect && bar.Choice() == 1) return Answer::kJa;
    if (cmd == toolkit::kCmdSelect && bar.Choice() == 2) return Answer::kNein;
    if (cmd == kCmdAskHelp || cmd == toolkit::kCmdSelect) ShowHelpTopic(session, helpTopic);
  }
}

void ShowHint(Session& session, int /*scheme*/, std::string_view text) {
  // Nobody would press the key: the hint goes where a script reads its messages.
  if (UnattendedTerminal* u = UnattendedScreen()) {
    u->Tell(Cp437("Hinweis: "), text);
    return;
  }
  MouseHidden mouse;
  toolkit::Window w;
  BoxRect box;
  if (!OpenBox(w, text, Cp437(" !! HINWEIS !! "), Cp437(" ESC "), false, box)) return;
  for (;;) {
    const toolkit::InputEvent ev = ReadKeyHook(session);
    if (ev.kind == platform::EventKind::kKey && ev.key == key::kEsc) break;
  }
}

}  // namespace termello::shell
