// What the record entry screen needs from the program around it, without the records layer
// depending on the shell: the kind options of the open database, and the shell's boxes, help
// and idle hooks as callbacks. The shell fills the workspace's `entry` (workspace.hpp) on opening
// a database; tests fill it with doubles.
//
// Contract:
// - Every callback may be empty. Then: askYesNo answers its preselection, showHint,
//   fieldErrorHint and showHelpTopic do nothing, openHelp gives no scope, idle hooks are the
//   toolkit's plain polling.
// - A screen that cannot be built does not end the process: EnvAskForEnd records the exit code
//   in the workspace (workspace.hpp) and returns; the screen gives up, the browser leaves, and
//   main ends the program once every screen is left.
// - Texts handed to the callbacks are CP437, with "^" line breaks as the shell's boxes take them.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "records/termin_satz.hpp"
#include "toolkit/answer.hpp"
#include "toolkit/event_source.hpp"

namespace termello::records {

struct EntryDialogs {
  // AskYesNo (scheme 0); kNone when the question could not be put (the end is asked for).
  std::function<toolkit::Answer(std::string_view text, bool jaPreselected, int helpTopic)> askYesNo;
  // ShowHint (scheme 0).
  std::function<void(std::string_view text)> showHint;
  // FieldErrorHint: the error procedure of entry screens and the memo.
  std::function<void(std::string_view message)> fieldErrorHint;
  // ShowHelpTopic, the help procedure of the form, the memo and the pick lists.
  std::function<void(int topic)> showHelpTopic;
  // The help window's set-up; the returned object releases it when the screen ends.
  std::function<std::shared_ptr<void>()> openHelp;
  // KeyPressedHook / ReadKeyHook: the date and time line while a key is awaited.
  toolkit::IdleHooks idleHooks;
};

struct EntryEnvironment {
  EntryDialogs dialogs;
  KindOptions kind;  // Auswahl and Vorgabe of the open database
};

struct Workspace;

// The callbacks with their defaults (see the contract).
[[nodiscard]] toolkit::Answer EnvAskYesNo(Workspace& workspace, std::string_view text, bool jaPreselected,
                                          int helpTopic);
void EnvShowHint(Workspace& workspace, std::string_view text);
void EnvFieldErrorHint(Workspace& workspace, std::string_view message);
void EnvShowHelpTopic(Workspace& workspace, int topic);
// Asks for the program's end with the exit code (the first request holds); true once asked.
void EnvAskForEnd(Workspace& workspace, int exitCode);
[[nodiscard]] bool EnvEndAskedFor(const Workspace& workspace);

}  // namespace termello::records
