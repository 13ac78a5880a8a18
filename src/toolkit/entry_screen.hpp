// The entry screen: a window with prompts and fields that the user fills in and leaves with a
// command; the values go back into the caller's variables.
//
// Contract:
// - Init takes the window's inside (and frame, colours); status as Window::Init. Fields are added
//   afterwards at window-relative positions; each Add gives the field (the reference stays valid
//   as long as the screen) so that the caller can set its flags (protected, hidden, required,
//   upper, colour, id).
// - Keys (EntryCommands, DESIGN "Toolkit keys"): Enter, Tab and Down to the next field, Shift+Tab
//   and Up to the previous one, wrapping at both ends and skipping protected and hidden fields;
//   Left, Right, Home, End, Ctrl+Left/Right inside the field; Backspace, Del, Ins, Ctrl+Y; F1 calls
//   the table's help procedure with the field's topic; Space or "+" and "-" step a choice field.
//   AddEnterAsDone makes Enter end the entry instead. Yes/no fields also take J (or Y) and N.
// - A real field takes "," as its point; on leaving it shows its value with the picture's decimals.
// - A text field with a scroll limit (EntryField::scroll) keeps its width on the screen and shows
//   the window of its text around the cursor; left, it shows the start of its text.
// - A nested field is opened by Enter on it, or by the key given to SetNestedKey: with a procedure
//   the procedure runs and the screen is drawn again from the variables afterwards; without one
//   Run ends with kCmdNested (the cursor stays on the field, Current() tells which) and the
//   caller runs its editor.
// - Leaving a field that was not edited stores nothing: a value wider than its field (or one its
//   check would refuse) that the user only passed over keeps its exact value. A number wider
//   than its field is shown as "*" in every position (a real likewise), never as other digits.
// - Display only (SetDisplayOnly, option 4 of the status window): every field is shown as a
//   protected one and none is entered; Esc or the right mouse button ends Run with kCmdQuit.
//   F1 then calls the help procedure with helpTopic (the screen's topic, 0 by default).
// - Marked fields (EntryField::marked) are blank and never entered (entry_field.hpp).
// - Leaving a field checks its edited text (a required field's text always) for range, date and
//   required; a refused text goes to the error procedure (errorProc, the program's
//   FieldErrorHint; a bell when none) and the cursor stays in the field, back at its start, where
//   the first key typed replaces the refused text (FieldEditor::Restart). An accepted edited
//   text is stored in the caller's variable at once, then the exit hook runs and may refuse
//   leaving. The entry hook runs whenever the cursor comes into a field.
// - Run returns the command that ended it: kCmdDone (Ctrl+Enter, Ctrl+K Ctrl+D, Ctrl+K Ctrl+Q, or
//   Enter after AddEnterAsDone), kCmdQuit (Esc), kCmdNested (see above), or an exit command the
//   caller added (command 200 and above, or AddExit). Every end but Esc first leaves the current field as above; kCmdDone
//   also requires every enterable required field to be filled. Then the end hook may refuse the
//   end (it may move the cursor with SetCurrent). Esc ends at once and keeps the current field's
//   unstored edits out of the caller's variables; fields left before were stored when left.
// - While it waits, the command table's idle hooks run; the cursor stands in the current field,
//   a block in insert mode and the underline in overtype. The cursor is put back as found.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <deque>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/pstring.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/entry_field.hpp"
#include "toolkit/field_editor.hpp"
#include "toolkit/window.hpp"

namespace termello::toolkit {

// The command of a nested field (Enter on it, or SetNestedKey); returned by Run for a nested field
// without a procedure.
inline constexpr int kCmdNested = 60;
// The marker a nested field shows unless the caller gives another one ("»").
inline constexpr auto kNestedMarker = platform::Cp437("»");

struct EntryAttrs {
  std::uint8_t prompt = 0x07, field = 0x07, activeField = 0x70, protectedField = 0x07;
};

class EntryScreen {
 public:
  // Hooks get the screen and the index of the field (its position in Fields()).
  using FieldHook = std::function<void(EntryScreen&, int field)>;
  using ExitHook = std::function<bool(EntryScreen&, int field)>;
  using EndHook = std::function<bool(EntryScreen&, int command)>;
  using ErrorProc = std::function<void(std::string_view message)>;

  int Init(const Rect& inside, std::optional<FrameChars> frame,
           const EntryColours& colours = StandardEntryColours());
  void SetHeader(std::string_view text) { window_.SetHeader(text); }
  void SetBottomHeader(std::string_view text) { window_.SetBottomHeader(text); }
  CommandTable& Commands() { return commands_; }
  Window& Win() { return window_; }

  // Binds Enter to kCmdDone; false when the command table cannot take the key.
  bool AddEnterAsDone() { return commands_.Add(kCmdDone, platform::key::kEnter); }

  // A text written at (x, y) of the window, in the prompt colour.
  void AddText(int x, int y, std::string_view text);

  // The general form: a field with any value kind. Prompt at (px, py), field at (x, y).
  EntryField& AddField(int px, int py, std::string_view prompt, int x, int y, Picture picture,
                       std::unique_ptr<FieldValue> value, int fieldTopic);

  // A text field; its width is the picture's length.
  EntryField& AddString(int px, int py, std::string_view prompt, int x, int y, TextAccess access,
                        Picture picture, int fieldTopic);
  EntryField& AddString(int px, int py, std::string_view prompt, int x, int y, std::string& var,
                        Picture picture, int fieldTopic) {
    return AddString(px, py, prompt, x, y, AccessOf(var), std::move(picture), fieldTopic);
  }
  template <std::size_t N>
  EntryField& AddString(int px, int py, std::string_view prompt, int x, int y,
                        platform::PString<N>& var, Picture picture, int fieldTopic) {
    return AddString(px, py, prompt, x, y, AccessOf(var), std::move(picture), fieldTopic);
  }

  // An integer field with its range.
  template <std::integral T>
  EntryField& AddNumber(int px, int py, std::string_view prompt, int x, int y, T& var,
                        Picture picture, long long min, long long max, int fieldTopic) {
    return AddField(px, py, prompt, x, y, std::move(picture),
                    std::make_unique<NumberValue>(AccessOf(var), min, max), fieldTopic);
  }

  // A date held as text in the layout of the picture ("dd.mm.yyyy").
  EntryField& AddDate(int px, int py, std::string_view prompt, int x, int y, TextAccess access,
                      std::string_view picture, int fieldTopic);
  EntryField& AddDate(int px, int py, std::string_view prompt, int x, int y, std::string& var,
                      std::string_view picture, int fieldTopic) {
    return AddDate(px, py, prompt, x, y, AccessOf(var), picture, fieldTopic);
  }
  template <std::size_t N>
  EntryField& AddDate(int px, int py, std::string_view prompt, int x, int y,
                      platform::PString<N>& var, std::string_view picture, int fieldTopic) {
    return AddDate(px, py, prompt, x, y, AccessOf(var), picture, fieldTopic);
  }

  // A choice of `width` columns served by cycle (see ChoiceValue).
  EntryField& AddChoice(int px, int py, std::string_view prompt, int x, int y, int width,
                        std::function<std::string(int step)> cycle, int fieldTopic);
  // A choice on the caller's variable served by an increment hook: hook(step, var) moves var by
  // step (+1 next, -1 previous, 0 stay) and gives the text shown (the names screen's CycleColour).
  template <std::integral T, typename Hook>
    requires std::invocable<Hook&, int, T&>
  EntryField& AddChoice(int px, int py, std::string_view prompt, int x, int y, int width, T& var,
                        Hook hook, int fieldTopic) {
    return AddChoice(px, py, prompt, x, y, width,
                     std::function<std::string(int)>(
                         [&var, hook = std::move(hook)](int step) mutable -> std::string {
                           return hook(step, var);
                         }),
                     fieldTopic);
  }
  // A choice of an index into a list of texts (CycleOver).
  template <std::integral T>
  EntryField& AddChoiceList(int px, int py, std::string_view prompt, int x, int y, int width,
                            T& var, std::vector<std::string> names, int fieldTopic) {
    return AddChoice(px, py, prompt, x, y, width, CycleOver(var, std::move(names)), fieldTopic);
  }

  // A real field with its range; the picture has the point as a literal ("9.99").
  EntryField& AddReal(int px, int py, std::string_view prompt, int x, int y, RealAccess access,
                      std::string_view picture, long double min, long double max, int fieldTopic);
  template <std::floating_point T>
  EntryField& AddReal(int px, int py, std::string_view prompt, int x, int y, T& var,
                      std::string_view picture, long double min, long double max,
                      int fieldTopic) {
    return AddReal(px, py, prompt, x, y, AccessOf(var), picture, min, max, fieldTopic);
  }

  // A yes/no field of one column ("J"/"N") on a bool or a byte.
  EntryField& AddYesNo(int px, int py, std::string_view prompt, int x, int y, FlagAccess access,
                       int fieldTopic);
  template <std::integral T>
  EntryField& AddYesNo(int px, int py, std::string_view prompt, int x, int y, T& var,
                       int fieldTopic) {
    return AddYesNo(px, py, prompt, x, y, FlagAccessOf(var), fieldTopic);
  }

  // A nested field showing marker; open is its procedure, or empty (see the contract).
  EntryField& AddNested(int px, int py, std::string_view prompt, int x, int y,
                        std::function<void()> open, int fieldTopic,
                        std::string_view marker = kNestedMarker.view());
  // A further key for the nested-field command; false when the table cannot take it.
  bool SetNestedKey(platform::KeyCode key) { return commands_.Add(kCmdNested, key); }

  void SetDisplayOnly(bool on) { displayOnly_ = on; }
  bool DisplayOnly() const { return displayOnly_; }
  int helpTopic = 0;  // F1 when no field is current (a display)

  FieldHook onEnter;   // the cursor came into a field
  ExitHook onExit;     // the field is left (after it was stored); false keeps the cursor there
  FieldHook onChange;  // a choice field stepped (the owner may change other variables and Redraw)
  EndHook onEnd;       // the entry is about to end with the command; false goes on
  ErrorProc errorProc;

  // Shows the window with all prompts and fields (nothing when not initialised).
  void Draw();
  void Erase() { window_.Erase(); }
  // Loads every field again from its variable and repaints (after the owner changed variables).
  void Redraw();
  int Run();

  int Current() const { return current_; }
  // Moves the cursor to a field (the next enterable one at or after it); the entry hook runs
  // when Run is going on.
  void SetCurrent(int field);
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  EntryField& Field(int i) { return fields_[static_cast<std::size_t>(i)]; }
  const EntryField& Field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
  // The index of the field with the owner's number id; -1 when none.
  int FindField(int id) const;
  // The text now in the current field's editor (as shown).
  const FieldEditor& Editor() const { return editor_; }

 private:
  struct Text {
    int x, y;
    std::string text;
  };
  bool CanEnter(int field) const { return !displayOnly_ && Field(field).Enterable(); }
  static bool Typed(const EntryField& f) {
    return f.value && !f.value->IsChoice() && !f.value->Nested();
  }
  static std::string ShownValue(const EntryField& f);
  FieldEditor MakeEditor(const EntryField& f) const;
  // Runs the nested field's command; true when Run is to end with kCmdNested.
  bool OpenNested();
  int NextEnterable(int from, int step) const;
  void EnterField(int field);
  bool LeaveField();
  bool CheckRequired();
  void PaintField(int field, bool active);
  void PaintAll();
  void PlaceCursor();
  void Refuse(std::string_view message);
  void HandleChar(std::uint8_t ch);
  void HandleMouse(const InputEvent& ev);
  bool Move(int step);

  Window window_;
  EntryAttrs attrs_{};
  CommandTable commands_ = EntryCommands();
  std::vector<Text> texts_;
  std::deque<EntryField> fields_;  // a deque: the references Add gives out stay valid
  int current_ = -1;
  bool running_ = false;
  bool displayOnly_ = false;
  bool entered_ = false;  // editor_ holds the current field
  FieldEditor editor_;
};

}  // namespace termello::toolkit
