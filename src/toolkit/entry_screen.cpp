// The entry screen's field layout, painting and input loop (see entry_screen.hpp).
#include "toolkit/entry_screen.hpp"

#include <algorithm>

#include "toolkit/status.hpp"

namespace termello::toolkit {

namespace key = platform::key;

// Runs a form of prompts and fields in a window: one loop reads commands, and a single editor
// holds the text of the field the cursor is in. Text goes from a field's value object into that
// editor on entry, and an accepted edit goes back when the field is left, so until then the
// caller's variable lags behind the screen. current_ names the field and entered_ tells whether
// the editor belongs to it. Hooks may change both, so the code that leaves and enters fields tests
// them again after a hook has run. Init comes before Run, which returns kCmdQuit at once on a
// window that is not initialised.
int EntryScreen::Init(const Rect& inside, std::optional<FrameChars> frame,
                      const EntryColours& colours) {
  const WindowColours wc{colours.frame, colours.header, colours.body, colours.scrollBar,
                         colours.scrollThumb};
  const int st = window_.Init(inside, frame, wc);
  if (st != status::kOk) return st;
  // The attributes are read from the colours once, here; a field's own colour is read again at
  // each painting in PaintField.
  attrs_ = EntryAttrs{colours.prompt.Get(), colours.field.Get(), colours.activeField.Get(),
                      colours.protectedField.Get()};
  // The block commands of editors end the entry as Ctrl+Enter does.
  commands_.Add(kCmdDone, key::Ctrl('K'), key::Ctrl('D'));
  commands_.Add(kCmdDone, key::Ctrl('K'), key::Ctrl('Q'));
  return status::kOk;
}

void EntryScreen::AddText(int x, int y, std::string_view text) {
  texts_.push_back(Text{x, y, std::string(text)});
}

// The other Add methods of this file end here. The screen takes over the value object, and
// positions count from 1: x = 1 is the first column inside the frame.
EntryField& EntryScreen::AddField(int px, int py, std::string_view prompt, int x, int y,
                                  Picture picture, std::unique_ptr<FieldValue> value,
                                  int fieldTopic) {
  EntryField f;
  // The id starts as the field's index, so FindField(i) gives i until the caller sets ids of its
  // own.
  f.id = static_cast<int>(fields_.size());
  f.promptX = px;
  f.promptY = py;
  f.prompt = std::string(prompt);
  f.x = x;
  f.y = y;
  f.picture = std::move(picture);
  f.value = std::move(value);
  f.helpTopic = fieldTopic;
  fields_.push_back(std::move(f));
  return fields_.back();
}

EntryField& EntryScreen::AddString(int px, int py, std::string_view prompt, int x, int y,
                                   TextAccess access, Picture picture, int fieldTopic) {
  return AddField(px, py, prompt, x, y, std::move(picture),
                  std::make_unique<TextValue>(std::move(access)), fieldTopic);
}

// The picture is used twice: as the input mask and, in its own copy, as the layout the date value
// works with.
EntryField& EntryScreen::AddDate(int px, int py, std::string_view prompt, int x, int y,
                                 TextAccess access, std::string_view picture, int fieldTopic) {
  return AddField(px, py, prompt, x, y, Picture(picture),
                  std::make_unique<DateValue>(std::move(access), std::string(picture)), fieldTopic);
}

EntryField& EntryScreen::AddChoice(int px, int py, std::string_view prompt, int x, int y,
                                   int width, std::function<std::string(int)> cycle,
                                   int fieldTopic) {
  return AddField(px, py, prompt, x, y, Picture::AnyOf(static_cast<std::size_t>(width)),
                  std::make_unique<ChoiceValue>(std::move(cycle)), fieldTopic);
}

EntryField& EntryScreen::AddReal(int px, int py, std::string_view prompt, int x, int y,
                                 RealAccess access, std::string_view picture, long double min,
                                 long double max, int fieldTopic) {
  return AddField(px, py, prompt, x, y, Picture(picture),
                  std::make_unique<RealValue>(std::move(access), min, max, std::string(picture)),
                  fieldTopic);
}

EntryField& EntryScreen::AddYesNo(int px, int py, std::string_view prompt, int x, int y,
                                  FlagAccess access, int fieldTopic) {
  return AddField(px, py, prompt, x, y, Picture::AnyOf(1),
                  std::make_unique<YesNoValue>(std::move(access)), fieldTopic);
}

// The width is the marker's byte count, which equals its columns for a marker in a one-byte code
// page such as the default one.
EntryField& EntryScreen::AddNested(int px, int py, std::string_view prompt, int x, int y,
                                   std::function<void()> open, int fieldTopic,
                                   std::string_view marker) {
  return AddField(px, py, prompt, x, y, Picture::AnyOf(marker.size()),
                  std::make_unique<NestedValue>(std::string(marker), std::move(open)), fieldTopic);
}

std::string EntryScreen::ShownValue(const EntryField& f) {
  if (!f.value) return {};
  std::string text = f.value->Load();
  // A negative width would turn into a huge unsigned number in the cast, so it is raised to 0
  // first. With width 3 the number "1234" becomes "***" below, while "123" stays.
  const auto width = static_cast<std::size_t>(std::max(f.Width(), 0));
  // A number cut to its field would show another number: it shows stars, as a real does.
  if (f.value->Type() == FieldType::kNumber && text.size() > width) text.assign(width, '*');
  return text;
}

// Gives a fresh editor each time, so callers that want to keep insert mode must carry it over
// themselves.
FieldEditor EntryScreen::MakeEditor(const EntryField& f) const {
  FieldEditor e(f.picture, f.upper);
  // Scrolling needs a typed field without literals, as a literal is tied to its position in the
  // picture.
  if (f.scroll.measure && Typed(f) && !f.picture.HasLiterals()) e.SetScroll(f.scroll);
  e.SetDecimalComma(f.value && f.value->Type() == FieldType::kReal);
  e.Load(ShownValue(f));
  return e;
}

int EntryScreen::FindField(int id) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (Field(i).id == id) return i;
  return -1;
}

// Tries each index once, starting with from itself, and gives -1 when no field can be entered.
int EntryScreen::NextEnterable(int from, int step) const {
  const int n = FieldCount();
  if (n == 0) return -1;
  for (int k = 0; k < n; ++k) {
    // The double remainder brings an index outside the range back into it, negative ones too. With
    // 5 fields, from = -1 and step = -1 start at 4, the last field; from = 5 and step = 1 start at
    // 0.
    const int i = ((from + step * k) % n + n) % n;
    if (CanEnter(i)) return i;
  }
  return -1;
}

void EntryScreen::PaintField(int i, bool active) {
  const EntryField& f = Field(i);
  if (f.hidden || !window_.Shown()) return;
  const auto width = static_cast<std::size_t>(std::max(f.Width(), 0));
  if (f.marked) {
    window_.WriteAt(f.x, f.y, std::string(width, ' '), attrs_.protectedField);
    return;
  }
  // Only the entered field shows the editor's text. The others load from their values, so an edit
  // not yet stored is seen in the active field alone.
  std::string text = (active && entered_) ? editor_.Shown() : ShownValue(f);
  if (!active && Typed(f) && f.picture.HasLiterals()) {
    // A template field shows its literals even when its variable is empty.
    std::string shown = f.picture.Blank();
    for (std::size_t k = 0; k < shown.size() && k < text.size(); ++k)
      if (!f.picture.IsLiteral(k)) shown[k] = text[k];
    text = shown;
  }
  // Padding with spaces wipes the rest of a longer text painted before; a text wider than the
  // field is cut here.
  text.resize(width, ' ');
  std::uint8_t attr = (f.isProtected || displayOnly_) ? attrs_.protectedField : attrs_.field;
  // The field's own colour goes before the protected and normal ones, but the active colour set
  // next goes before all of them.
  if (f.colour) attr = f.colour->Get();
  if (active) attr = attrs_.activeField;
  window_.WriteAt(f.x, f.y, text, attr);
}

void EntryScreen::PaintAll() {
  if (!window_.Shown()) return;
  window_.Clear();
  for (const auto& t : texts_) window_.WriteAt(t.x, t.y, t.text, attrs_.prompt);
  for (int i = 0; i < FieldCount(); ++i) {
    const EntryField& f = Field(i);
    if (f.hidden) continue;
    if (!f.prompt.empty()) window_.WriteAt(f.promptX, f.promptY, f.prompt, attrs_.prompt);
    // Outside Run no field is painted as active, even if SetCurrent has already chosen one.
    PaintField(i, running_ && i == current_);
  }
}

void EntryScreen::Draw() {
  if (!window_.IsInit()) return;
  window_.Draw();
  PaintAll();
}

// Rebuilds the current editor from the variable, which drops an edit not yet stored. Insert mode
// is kept, and the entry hook does not run.
void EntryScreen::Redraw() {
  if (running_ && entered_ && current_ >= 0) {
    // The current field shows its variable again too, as if it had just been entered.
    const bool insert = editor_.Insert();
    editor_ = MakeEditor(Field(current_));
    editor_.SetInsert(insert);
  }
  PaintAll();
}

void EntryScreen::PlaceCursor() {
  Screen& s = window_.OnScreen();
  if (current_ < 0 || !entered_ || !Typed(Field(current_))) {
    s.ShowCursor(false);
    return;
  }
  const EntryField& f = Field(current_);
  const Rect& in = window_.Inside();
  // Window positions start at 1, hence the -1. With the inside starting at column 10 and a field
  // at x = 3, the field's first cell is column 12; the editor's cursor column is added to that.
  s.SetCursor(in.x1 + f.x - 1 + static_cast<int>(editor_.CursorColumn()), in.y1 + f.y - 1);
  s.SetCursorBlock(editor_.Insert());
  s.ShowCursor(true);
}

// An index of -1 leaves the screen with no current field, which is the state of a display or of a
// form without enterable fields.
void EntryScreen::EnterField(int i) {
  current_ = i;
  entered_ = false;
  if (i < 0) return;
  const bool insert = editor_.Insert();
  editor_ = MakeEditor(Field(i));
  editor_.SetInsert(insert);
  // Set before the hook runs, so that a Redraw or SetCurrent called from it finds a field that has
  // been entered.
  entered_ = true;
  if (onEnter) onEnter(*this, i);
  // The hook may have moved on or changed variables; show the field as it now stands.
  if (current_ == i) PaintField(i, true);
}

void EntryScreen::Refuse(std::string_view message) {
  if (errorProc) {
    errorProc(message);
  } else if (auto* t = window_.OnScreen().Terminal()) {
    t->Bell();
  }
}

// True means the cursor may go on, and also that nothing was entered. The exit hook may have
// changed current_ by then, so callers compare it with the index they had before.
bool EntryScreen::LeaveField() {
  if (current_ < 0 || !entered_) return true;
  const int i = current_;
  EntryField& f = Field(i);
  if (Typed(f) && (editor_.Modified() || f.required)) {
    const std::string text = editor_.Value();
    // A required field is checked even when unedited, so passing over an empty one is refused.
    // Other unedited fields skip the check.
    const std::string message = f.value->Check(text, f.required);
    if (!message.empty()) {
      Refuse(message);
      // The user types the value again, as on entering the field, instead of editing the end.
      editor_.Restart();
      return false;
    }
    // Only an edited text goes back: passing over a field never rewrites its variable.
    if (editor_.Modified()) f.value->Store(text);
  }
  // The hook runs after the store and so sees the new value in the variable; a refusal here does
  // not take the store back.
  if (onExit && !onExit(*this, i)) {
    // The field stays; it shows what was stored.
    if (current_ == i) {
      editor_.Load(f.value ? f.value->Load() : "");
      PaintField(i, true);
    }
    return false;
  }
  // Cleared before painting, and also when the hook has moved the cursor. That is how callers know
  // that the new current field still has to be entered.
  entered_ = false;
  PaintField(i, false);
  return true;
}

bool EntryScreen::Move(int step) {
  if (current_ < 0) return false;
  const int from = current_;
  if (!LeaveField()) return false;
  if (current_ != from) {  // the exit hook moved the cursor itself
    if (!entered_) EnterField(current_);
    return true;
  }
  // Starting one step beyond the old field makes it the last one tried: of 3 fields, going on from
  // 2 tries 0, 1, 2. If no other field can be entered, the same one is entered again.
  EnterField(NextEnterable(from + step, step));
  return true;
}

// Does not pass through LeaveField: an edit still in the editor is neither checked nor stored, and
// the exit hook does not run. An index out of range is ignored. Before Run it only sets the
// starting field.
void EntryScreen::SetCurrent(int field) {
  if (field < 0 || field >= FieldCount()) return;
  const int target = NextEnterable(field, 1);
  if (!running_) {
    current_ = target;
    return;
  }
  if (entered_ && current_ >= 0 && current_ != target) {
    entered_ = false;
    PaintField(current_, false);
  }
  EnterField(target);
}

// Checks the stored values, not the editor, so the current field must have been left first. The
// first field that fails gets the cursor and ends the search.
bool EntryScreen::CheckRequired() {
  for (int i = 0; i < FieldCount(); ++i) {
    EntryField& f = Field(i);
    if (!f.required || !CanEnter(i) || !f.value) continue;
    const std::string message = f.value->Check(f.value->Load(), true);
    if (message.empty()) continue;
    Refuse(message);
    SetCurrent(i);
    return false;
  }
  return true;
}

// Needs an entered field, which Run makes sure of. Choice fields change their variable at once and
// call onChange, while typed text stays in the editor until the field is left.
void EntryScreen::HandleChar(std::uint8_t ch) {
  EntryField& f = Field(current_);
  if (f.value->Nested()) {
    if (auto* t = window_.OnScreen().Terminal()) t->Bell();
    return;
  }
  if (f.value->IsChoice()) {
    // The value gets the character first, so a key it knows itself goes before the stepping by
    // space, "+" and "-".
    if (f.value->TypeChar(ch)) {
      editor_.Load(f.value->Load());
      PaintField(current_, true);
      if (onChange) onChange(*this, current_);
      return;
    }
    const int step = (ch == ' ' || ch == '+') ? 1 : ch == '-' ? -1 : 0;
    if (step == 0) {
      // Not a message for the error procedure: only a key that does nothing here.
      if (auto* t = window_.OnScreen().Terminal()) t->Bell();
      return;
    }
    f.value->Step(step);
    // The editor is loaded again because PaintField takes the active field's text from it, not
    // from the value.
    editor_.Load(f.value->Load());
    PaintField(current_, true);
    if (onChange) onChange(*this, current_);
    return;
  }
  if (!editor_.Type(ch)) {
    if (auto* t = window_.OnScreen().Terminal()) t->Bell();
    return;
  }
  PaintField(current_, true);
}

bool EntryScreen::OpenNested() {
  if (current_ < 0 || !entered_) return false;
  const EntryField& f = Field(current_);
  if (!f.value || !f.value->Nested()) return false;
  // The cast relies on the Nested() test above, so a value class that answers true there must be a
  // NestedValue.
  const auto& nested = static_cast<const NestedValue&>(*f.value);
  if (!nested.HasProcedure()) return true;
  const int at = current_;
  nested.Open();
  // The procedure's editor covered the form and may have changed any variable.
  if (!window_.Shown()) window_.Draw();
  // If the procedure moved the cursor, the new field's editor is left as it is.
  if (current_ == at) Redraw();
  return false;
}

void EntryScreen::HandleMouse(const InputEvent& ev) {
  if (ev.kind != platform::EventKind::kMouseDown || ev.button != platform::mouse::kLeft) return;
  const Rect& in = window_.Inside();
  for (int i = 0; i < FieldCount(); ++i) {
    const EntryField& f = Field(i);
    if (!CanEnter(i)) continue;
    const int x = in.x1 + f.x - 1, y = in.y1 + f.y - 1;
    // The right edge is exclusive: a field of width 4 starting at column 12 takes clicks on 12 to
    // 15.
    if (ev.y != y || ev.x < x || ev.x >= x + f.Width()) continue;
    if (i != current_) {
      const int from = current_;
      if (!LeaveField()) return;
      if (current_ == from) EnterField(i);
      else if (!entered_) EnterField(current_);
    }
    // A click on the current field changes nothing, not even the cursor's place in the text.
    return;
  }
}

int EntryScreen::Run() {
  if (!window_.IsInit()) return kCmdQuit;
  Screen& s = window_.OnScreen();
  const platform::CursorState cursorBefore = s.Cursor();
  running_ = true;
  entered_ = false;
  if (!window_.Shown()) window_.Draw();
  // A starting field chosen earlier, or left over from the last Run, is kept if it can still be
  // entered; otherwise the search goes on from there.
  if (current_ < 0 || current_ >= FieldCount() || !CanEnter(current_))
    current_ = NextEnterable(std::max(current_, 0), 1);
  PaintAll();
  EnterField(current_);
  int result = kCmdQuit;
  for (;;) {
    PlaceCursor();
    platform::KeyCode k = 0;
    InputEvent ev;
    const int cmd = commands_.ReadCommand(k, ev);
    // Worked out anew in each round, as hooks and commands may have moved the cursor or left no
    // field entered.
    const bool inField = current_ >= 0 && entered_;
    // Esc passes by LeaveField and the end hook, so nothing can refuse it and the unstored edit is
    // dropped.
    if (cmd == kCmdQuit) {
      result = kCmdQuit;
      break;
    }
    if (displayOnly_ && cmd == kCmdMouse && ev.kind == platform::EventKind::kMouseDown &&
        ev.button == platform::mouse::kRight) {
      result = kCmdQuit;
      break;
    }
    const bool onNested = inField && Field(current_).value->Nested();
    // kCmdTab alone does not open the field: the key must be Enter, so that Tab still moves on.
    const bool nestedCommand = onNested && (cmd == kCmdNested || (cmd == kCmdTab && k == key::kEnter));
    if (nestedCommand) {
      // False means that the procedure has run, or the field is no longer one to open, and the
      // entry goes on. Only true falls through to the ending below.
      if (!OpenNested()) continue;
    } else if (cmd == kCmdNested) {
      continue;  // the nested command means nothing on another field
    }
    if (nestedCommand || (cmd != kCmdChar && commands_.IsExit(cmd))) {
      if (!LeaveField()) continue;
      // Comes after LeaveField, so the current field's last edit is already stored when the
      // required fields are checked.
      if (cmd == kCmdDone && !CheckRequired()) continue;
      const int end = nestedCommand ? kCmdNested : cmd;
      if (onEnd && !onEnd(*this, end)) {
        // LeaveField has cleared entered_, so the field must be entered again to go on. If the
        // hook called SetCurrent, the new field is entered already and this is skipped.
        if (current_ >= 0 && !entered_) EnterField(current_);
        continue;
      }
      result = end;
      break;
    }
    switch (cmd) {
      case kCmdChar:
        if (inField) HandleChar(key::CharOf(k));
        break;
      case kCmdMouse:
        HandleMouse(ev);
        break;
      case kCmdHelp:
        commands_.Help(inField ? Field(current_).helpTopic : helpTopic);
        break;
      case kCmdTab:
      case kCmdDown:
        Move(1);
        break;
      case kCmdBackTab:
      case kCmdUp:
        Move(-1);
        break;
      case kCmdFirst:
      case kCmdLast:
        if (inField) {
          const int from = current_;
          if (LeaveField()) {
            // If the exit hook chose another field, its choice goes before the first or last one
            // asked for.
            if (current_ != from) EnterField(current_);
            else EnterField(cmd == kCmdFirst ? NextEnterable(0, 1) : NextEnterable(-1, -1));
          }
        }
        break;
      default:
        // Editing commands work on typed fields only; choice and nested fields ignore them.
        if (!inField || !Typed(Field(current_))) break;
        switch (cmd) {
          case kCmdLeft: editor_.Left(); break;
          case kCmdRight: editor_.Right(); break;
          case kCmdHome: editor_.Home(); break;
          case kCmdEnd: editor_.End(); break;
          case kCmdWordLeft: editor_.WordLeft(); break;
          case kCmdWordRight: editor_.WordRight(); break;
          case kCmdBackspace: editor_.Backspace(); break;
          case kCmdDelete: editor_.Delete(); break;
          case kCmdInsert: editor_.ToggleInsert(); break;
          case kCmdClear: editor_.Clear(); break;
          default: break;
        }
        PaintField(current_, true);
        break;
    }
  }
  // Paints the last field as inactive from its variable, which after Esc puts the stored value
  // back on the screen. current_ stays for Current() and the next Run.
  if (current_ >= 0) {
    entered_ = false;
    PaintField(current_, false);
  }
  running_ = false;
  s.SetCursorState(cursorBefore);
  return result;
}

}  // namespace termello::toolkit
