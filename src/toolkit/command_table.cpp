// Command tables: key bindings, pairs, exit commands, reading a command through the hooks, and
// the standard tables of the toolkit's objects.
#include "toolkit/command_table.hpp"

#include <algorithm>

namespace termello::toolkit {

namespace key = platform::key;
using platform::KeyCode;

namespace {
// The second key of a pair compared by its letter: Ctrl+K D, Ctrl+K d and Ctrl+K Ctrl+D are one.
int PairLetter(KeyCode k) {
  const std::uint8_t c = key::CharOf(k);
  // Control characters 1 to 26 become capitals: Ctrl+D is 4, so 'A' + 3 = 'D', and 'd' (100) - 32
  // = 68 is the same 'D'. Keys without a letter end at -1.
  if (c >= 1 && c <= 26) return 'A' + c - 1;
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 'A' && c <= 'Z') return c;
  return -1;
}
bool SameSecond(KeyCode a, KeyCode b) {
  if (a == b) return true;
  const int la = PairLetter(a), lb = PairLetter(b);
  // The test for la >= 0 keeps two different keys without letters, both -1, from counting as
  // equal.
  return la >= 0 && la == lb;
}
}  // namespace

// Keeps the rule that a first key is either bound alone or starts pairs, never both; ReadCommand
// relies on it when it decides whether to wait for a second key. The scan runs past other pairs
// with the same first key, because one prefix can have several seconds.
bool CommandTable::Add(int command, KeyCode first, KeyCode second) {
  for (auto& b : bindings_) {
    if (b.first != first) continue;
    if (second == 0) {
      if (b.second != 0) return false;  // the key already starts a pair
      b.command = command;
      return true;
    }
    if (b.second == 0) return false;  // the first key is bound alone
    if (SameSecond(b.second, second)) {
      b.command = command;
      return true;
    }
  }
  // Checked only after the scan, so a key that is already bound can get a new command even in a
  // full table.
  if (bindings_.size() >= kCapacity) return false;
  bindings_.push_back(Binding{first, second, command});
  return true;
}

// With second == 0 only a single-key binding matches; pairs that start with the key stay. Once the
// last pair of a prefix is removed, Add accepts that key alone again.
bool CommandTable::Remove(KeyCode first, KeyCode second) {
  const auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) {
    return b.first == first && (second == 0 ? b.second == 0 : b.second != 0 && SameSecond(b.second, second));
  });
  if (it == bindings_.end()) return false;
  bindings_.erase(it);
  return true;
}

int CommandTable::Lookup(KeyCode k) const {
  for (const auto& b : bindings_)
    if (b.first == k && b.second == 0) return b.command;
  return kCmdNone;
}

bool CommandTable::IsPrefix(KeyCode k) const {
  return std::any_of(bindings_.begin(), bindings_.end(),
                     [&](const Binding& b) { return b.first == k && b.second != 0; });
}

int CommandTable::Lookup(KeyCode first, KeyCode second) const {
  for (const auto& b : bindings_)
    if (b.first == first && b.second != 0 && SameSecond(b.second, second)) return b.command;
  return kCmdNone;
}

void CommandTable::AddExit(int command) {
  // Commands that already count as exits, the built-in ones included, are not stored again.
  if (!IsExit(command)) exits_.push_back(command);
}

bool CommandTable::IsExit(int command) const {
  // These end the loop for every table, whether or not AddExit was called.
  if (command >= kCmdUser || command == kCmdSelect || command == kCmdQuit || command == kCmdDone)
    return true;
  return std::find(exits_.begin(), exits_.end(), command) != exits_.end();
}

// For a pair, k and event keep the first key; the second is used only for the lookup. For a mouse
// event k is 0, so the caller must look at event instead.
int CommandTable::ReadCommand(KeyCode& k, InputEvent& event) const {
  event = Input().ReadEvent(hooks);
  k = 0;
  if (event.kind != platform::EventKind::kKey) return kCmdMouse;
  k = event.key;
  if (IsPrefix(k)) {
    // The second key of a pair: anything else than a key ends the pair unbound.
    const InputEvent second = Input().ReadEvent(hooks);
    if (second.kind != platform::EventKind::kKey) {
      // The event is put back so that the next read still gets it; otherwise a click after a
      // prefix key would be lost.
      Input().PushEvent(second);
      return kCmdNone;
    }
    // An unbound second key is used up and gives kCmdNone, not kCmdChar, so its character does not
    // land in the object as input.
    return Lookup(k, second.key);
  }
  const int c = Lookup(k);
  if (c != kCmdNone) return c;
  return key::CharOf(k) != 0 ? kCmdChar : kCmdNone;
}

namespace {
// The base shared by the four standard tables. It is called first on an empty table, so a later
// Add of the same key replaces the binding made here.
void AddMoves(CommandTable& t) {
  t.Add(kCmdUp, key::kUp);
  t.Add(kCmdDown, key::kDown);
  t.Add(kCmdLeft, key::kLeft);
  t.Add(kCmdRight, key::kRight);
  t.Add(kCmdPgUp, key::kPgUp);
  t.Add(kCmdPgDn, key::kPgDn);
  t.Add(kCmdHome, key::kHome);
  t.Add(kCmdEnd, key::kEnd);
  t.Add(kCmdSelect, key::kEnter);
  t.Add(kCmdQuit, key::kEsc);
  t.Add(kCmdHelp, key::kF1);
}
}  // namespace

CommandTable MenuCommands() {
  CommandTable t;
  AddMoves(t);
  return t;
}

CommandTable ListCommands() {
  CommandTable t;
  AddMoves(t);
  t.Add(kCmdFirst, key::kCtrlPgUp);
  t.Add(kCmdLast, key::kCtrlPgDn);
  t.Add(kCmdTab, key::kTab);
  t.Add(kCmdBackTab, key::kShiftTab);
  return t;
}

CommandTable EntryCommands() {
  CommandTable t;
  AddMoves(t);
  // Must follow AddMoves: this replaces its kCmdSelect on Enter, an exit command that would end
  // the entry screen at the first Enter.
  t.Add(kCmdTab, key::kEnter);  // Enter goes to the next field
  t.Add(kCmdTab, key::kTab);
  t.Add(kCmdBackTab, key::kShiftTab);
  t.Add(kCmdDone, key::kCtrlEnter);
  t.Add(kCmdBackspace, key::kBackspace);
  t.Add(kCmdDelete, key::kDel);
  t.Add(kCmdInsert, key::kIns);
  t.Add(kCmdClear, key::Ctrl('Y'));
  t.Add(kCmdWordLeft, key::kCtrlLeft);
  t.Add(kCmdWordRight, key::kCtrlRight);
  t.Add(kCmdFirst, key::kCtrlPgUp);
  t.Add(kCmdLast, key::kCtrlPgDn);
  return t;
}

CommandTable ViewerCommands() {
  CommandTable t;
  AddMoves(t);
  t.Add(kCmdFirst, key::kCtrlPgUp);
  t.Add(kCmdLast, key::kCtrlPgDn);
  // A command may have several keys; only the key has to be unique, so these do not replace the
  // two bindings above.
  t.Add(kCmdFirst, key::kCtrlHome);
  t.Add(kCmdLast, key::kCtrlEnd);
  t.Add(kCmdSearch, key::Ctrl('F'));
  t.Add(kCmdSearchAgain, key::F(3));
  t.Add(kCmdTopicIndex, key::kAltF1);
  return t;
}

}  // namespace termello::toolkit
