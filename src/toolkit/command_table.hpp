// Command tables: which keys (single BIOS keys or pairs such as Ctrl+K Ctrl+D) give which command
// number, plus the idle hooks and the help procedure of the object that owns the table. Every
// menu, list, entry screen, viewer and help window has one.
//
// Contract:
// - Add(command, key) binds a single key; binding a key again replaces its command. A pair
//   (first, second) makes `first` a prefix: after it the next key is looked up among the pair's
//   seconds. Add fails (false, nothing changed) when the table is full (kCapacity bindings) or
//   when the key conflicts: a single key that already starts a pair, or a pair whose first key
//   is bound alone.
// - Letters in pairs match without regard to case and to the Ctrl state (Ctrl+K D = Ctrl+K Ctrl+D),
//   as users of such key pairs expect.
// - ReadCommand waits through the table's hooks and returns the command of the next key; a key
//   bound to nothing gives kCmdChar when it has a character, else kCmdNone; a mouse event gives
//   kCmdMouse. The key and the event read are handed back.
// - Commands of kCmdUser (200) and above, kCmdSelect, kCmdQuit and kCmdDone, and those added with
//   AddExit, are exit commands: they end the object's loop and are returned to its owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/event_source.hpp"

namespace termello::toolkit {

// Command numbers shared by the toolkit's objects. The owner's own commands are 200 and above.
enum Command : int {
  kCmdNone = 0,
  kCmdChar = 1,   // an unbound key with a character: data for the object
  kCmdMouse = 2,  // a mouse event
  kCmdSelect = 3,  // Enter: choose / accept the highlighted item
  kCmdQuit = 4,    // Esc: leave without choosing
  kCmdDone = 5,    // end the entry (Ctrl+Enter on entry screens)
  kCmdHelp = 6,    // F1: the help procedure with the current topic
  kCmdUp = 10,
  kCmdDown,
  kCmdLeft,
  kCmdRight,
  kCmdPgUp,
  kCmdPgDn,
  kCmdHome,
  kCmdEnd,
  kCmdFirst,  // Ctrl+PgUp / Ctrl+Home: the very beginning
  kCmdLast,   // Ctrl+PgDn / Ctrl+End: the very end
  kCmdTab,
  kCmdBackTab,
  kCmdWordLeft,
  kCmdWordRight,
  kCmdBackspace,
  kCmdDelete,
  kCmdInsert,   // insert / overtype
  kCmdClear,    // Ctrl+Y: empty the field
  kCmdNextChoice,  // Space / "+" in choice fields
  kCmdPrevChoice,  // "-"
  kCmdSearch,      // Ctrl+F
  kCmdSearchAgain, // F3
  kCmdTopicIndex,  // help: F1 / Alt+F1 inside help
  kCmdMove = 50,   // the window's move mode (frame's move spot)
  kCmdZoom = 51,   // the window's zoom (frame's zoom spot)
  kCmdRefresh = 199,
  kCmdUser = 200,
};

class CommandTable {
 public:
  static constexpr std::size_t kCapacity = 96;

  struct Binding {
    platform::KeyCode first = 0;
    platform::KeyCode second = 0;  // 0: a single key
    int command = kCmdNone;
  };

  bool Add(int command, platform::KeyCode first, platform::KeyCode second = 0);
  // Removes the single key or the pair; true when something was bound.
  bool Remove(platform::KeyCode first, platform::KeyCode second = 0);
  void Clear() { bindings_.clear(); }

  // Command of a single key (kCmdNone when unbound or a prefix).
  int Lookup(platform::KeyCode key) const;
  // Whether the key starts a pair.
  bool IsPrefix(platform::KeyCode key) const;
  // Command of a pair (kCmdNone when unbound).
  int Lookup(platform::KeyCode first, platform::KeyCode second) const;
  const std::vector<Binding>& Bindings() const { return bindings_; }

  // Exit commands (see contract).
  void AddExit(int command);
  bool IsExit(int command) const;

  // Idle hooks and help procedure: installed by the program (KeyPressedHook, ReadKeyHook,
  // ShowHelpTopic). Help(topic) calls the procedure when there is one.
  IdleHooks hooks;
  std::function<void(int topic)> helpProc;
  void Help(int topic) const {
    if (helpProc) helpProc(topic);
  }

  // The next command (see contract); `key` and `event` get what was read.
  int ReadCommand(platform::KeyCode& key, InputEvent& event) const;

 private:
  std::vector<Binding> bindings_;
  std::vector<int> exits_;
};

// Tables with the toolkit's standard keys (DESIGN "Toolkit keys"); objects copy one and add to it.
CommandTable MenuCommands();
CommandTable ListCommands();
CommandTable EntryCommands();
CommandTable ViewerCommands();

}  // namespace termello::toolkit
