// What the printouts need from the program around them, without this layer depending on the
// shell: the boxes, the key test of a running list, the abort line and the request to end the
// program as callbacks, and the printer channel. The shell's session owns one PrintEnvironment
// and hands it to every printout; tests fill it with doubles.
//
// Contract:
// - Every callback may be empty. Then: askYesNo answers its preselection, showHint and
//   abortLine do nothing, askText answers "\" (cancelled), keyWaiting answers false and
//   askForEnd does nothing.
// - A printout never ends the process: after AskForEnd it returns, and the program around it
//   ends once its screens are left.
// - Texts handed to the callbacks are CP437, with "^" line breaks as the shell's boxes take them.
#pragma once

#include <cassert>
#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.hpp"
#include "printing/printer_channel.hpp"
#include "toolkit/answer.hpp"

namespace termello::printing {

struct PrintDialogs {
  // kNone when the question could not be put (the end is asked for): the printout gives up.
  std::function<toolkit::Answer(std::string_view text, bool jaPreselected, int helpTopic)> askYesNo;
  std::function<void(std::string_view text)> showHint;
  // AskText: 12 characters, letters become capitals, "\" when cancelled.
  std::function<std::string(std::string_view title, std::string_view bottom, std::string_view prompt,
                            int helpTopic)>
      askText;
  // True when a key is waiting (it stays waiting, for the box that follows).
  std::function<bool()> keyWaiting;
  // Writes the abort line's text at column 1 of the second-last screen row.
  std::function<void(std::string_view text)> abortLine;
  // Asks for the program's end with the exit code.
  std::function<void(int exitCode)> askForEnd;
};

struct PrintEnvironment {
  PrintDialogs dialogs;
  PrinterChannel channel;
  // The date a printout and the analyses name and the time they wait by: the program's clock,
  // which the owner of the environment always sets (the shell the session's, a test its own).
  platform::Clock* clock = nullptr;

  platform::Clock& Clock() const {
    assert(clock != nullptr && "a print environment without its clock");
    return *clock;
  }
  [[nodiscard]] toolkit::Answer AskYesNo(std::string_view text, bool jaPreselected, int helpTopic) const;
  void ShowHint(std::string_view text) const;
  std::string AskText(std::string_view title, std::string_view bottom, std::string_view prompt, int helpTopic) const;
  bool KeyWaiting() const;
  void AbortLine(std::string_view text) const;
  void AskForEnd(int exitCode) const;
};

}  // namespace termello::printing
