// The memo editor and the memo form of its buffer (see memo_editor.hpp).
#include "toolkit/memo_editor.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {

namespace key = platform::key;

namespace {
constexpr std::uint8_t kCr = 0x0D, kLf = 0x0A, kEnd = 0x1A;
constexpr auto kBufferFull = platform::Cp437("Editierpuffer ist voll");
}  // namespace

std::string_view MessageBufferFull() { return kBufferFull; }

// Splits at CR LF pairs only. The text starts with one empty line, so even a buffer of zeros gives
// one line, and a closing CR LF gives an empty last line.
MemoText MemoText::FromBuffer(std::span<const std::uint8_t> buffer) {
  MemoText t;
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const std::uint8_t b = buffer[i];
    if (b == kEnd || b == 0) break;
    if (b == kCr && i + 1 < buffer.size() && buffer[i + 1] == kLf) {
      t.lines.emplace_back();
      ++i;
      continue;
    }
    // A lone CR or LF stays a character of its line, so the bytes go back as they came.
    t.lines.back() += static_cast<char>(b);
  }
  return t;
}

// CR LF stands between lines, not after the last: "ab", "" and "c" count 3 + 2 * 2 = 7 bytes.
// There must be at least one line, or the unsigned subtraction would wrap.
std::size_t MemoText::Length() const {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.size();
  return n + 2 * (lines.size() - 1);
}

bool MemoText::ToBuffer(std::span<std::uint8_t> out) const {
  const std::size_t n = Length();
  // Tested before the first byte is written, so a refusal leaves out as it was.
  if (n > out.size()) return false;
  std::size_t i = 0;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    if (l > 0) {
      out[i++] = kCr;
      out[i++] = kLf;
    }
    for (char c : lines[l]) out[i++] = static_cast<std::uint8_t>(c);
  }
  if (i < out.size()) out[i++] = kEnd;
  // Clears what an earlier, longer text left behind. With 10 bytes, "ab" and "c" take 0 to 4, the
  // 0x1A takes 5, and 6 to 9 become zero.
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(i), out.end(), std::uint8_t{0});
  return true;
}

CommandTable MemoCommands() {
  CommandTable t;
  t.Add(kCmdUp, key::kUp);
  t.Add(kCmdDown, key::kDown);
  t.Add(kCmdLeft, key::kLeft);
  t.Add(kCmdRight, key::kRight);
  t.Add(kCmdPgUp, key::kPgUp);
  t.Add(kCmdPgDn, key::kPgDn);
  t.Add(kCmdHome, key::kHome);
  t.Add(kCmdEnd, key::kEnd);
  t.Add(kCmdFirst, key::kCtrlHome);
  t.Add(kCmdLast, key::kCtrlEnd);
  t.Add(kCmdFirst, key::kCtrlPgUp);
  t.Add(kCmdLast, key::kCtrlPgDn);
  t.Add(kCmdWordLeft, key::kCtrlLeft);
  t.Add(kCmdWordRight, key::kCtrlRight);
  t.Add(kCmdNewLine, key::kEnter);
  t.Add(kCmdBackspace, key::kBackspace);
  t.Add(kCmdDelete, key::kDel);
  t.Add(kCmdInsert, key::kIns);
  // Run answers this command with DeleteLine, so it removes one line and not the whole memo.
  t.Add(kCmdClear, key::Ctrl('Y'));
  t.Add(kCmdQuit, key::kEsc);
  t.Add(kCmdHelp, key::kF1);
  return t;
}

int MemoEditor::Init(const Rect& inside, std::optional<FrameChars> frame,
                     const WindowColours& colours) {
  return window_.Init(inside, frame, colours);
}

// Copies the text and puts the cursor at its start. The insert and read-only modes stay as they
// were.
void MemoEditor::Load(std::span<const std::uint8_t> buffer) {
  text_ = MemoText::FromBuffer(buffer);
  capacity_ = buffer.size();
  line_ = 0;
  pos_ = goal_ = 0;
  top_ = 0;
  modified_ = false;
}

std::vector<std::uint8_t> MemoEditor::Memo() const {
  // At least as long as the text, so ToBuffer has no reason to refuse.
  std::vector<std::uint8_t> out(std::max(capacity_, text_.Length()));
  text_.ToBuffer(out);
  return out;
}

int MemoEditor::Edit(std::span<std::uint8_t> buffer) {
  Load(buffer);
  const int command = Run();
  Store(buffer);
  return command;
}

// Cuts the text lines into screen rows that follow each other without gaps. At width 10, "hello
// world again" gives [0,6), [6,12) and [12,17), each blank staying at the end of its row. An empty
// line still gets a row.
std::vector<MemoEditor::Row> MemoEditor::Layout() const {
  // A width of 0 would leave s where it is and the loop below would not end.
  const std::size_t w = static_cast<std::size_t>(std::max(Width(), 1));
  std::vector<Row> rows;
  for (int l = 0; l < static_cast<int>(text_.lines.size()); ++l) {
    const std::string& t = text_.lines[static_cast<std::size_t>(l)];
    std::size_t s = 0;
    for (;;) {
      if (t.size() - s <= w) {
        rows.push_back(Row{l, s, t.size()});
        // A full last row: the cursor behind it stands at the start of a row of its own.
        if (t.size() - s == w) rows.push_back(Row{l, t.size(), t.size()});
        break;
      }
      std::size_t e = s + w;  // no blank that fits: the word is cut at the width
      // Looks backwards from the last character that fits, s + w - 1, down to s itself.
      for (std::size_t i = s + w; i-- > s;) {
        if (t[i] == ' ') {
          e = i + 1;
          break;
        }
      }
      rows.push_back(Row{l, s, e});
      s = e;
    }
  }
  return rows;
}

// Takes the last row of the line that starts at or before the cursor. A position on a wrap
// boundary therefore belongs to the later row: with rows [0,6) and [6,12), position 6 is in the
// second.
int MemoEditor::RowOfCursor(const std::vector<Row>& rows) const {
  int found = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const Row& row = rows[static_cast<std::size_t>(r)];
    if (row.line == line_ && row.start <= pos_) found = r;
    if (row.line > line_) break;
  }
  return found;
}

// Accepts a row or column out of range and takes the nearest valid one, so callers can pass a step
// past either end. A row with a successor in its line holds at least one character, so taking one
// off its length cannot wrap.
void MemoEditor::MoveToRow(const std::vector<Row>& rows, int row, std::size_t column) {
  row = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
  const Row& r = rows[static_cast<std::size_t>(row)];
  const bool lastOfLine = static_cast<std::size_t>(row) + 1 >= rows.size() ||
                          rows[static_cast<std::size_t>(row) + 1].line != r.line;
  // Inside a wrapped line the end of a row is the start of the next one: stop on its last
  // character instead.
  const std::size_t maxColumn = lastOfLine ? r.end - r.start : r.end - r.start - 1;
  line_ = r.line;
  pos_ = r.start + std::min(column, maxColumn);
}

int MemoEditor::Line() const { return RowOfCursor(Layout()) + 1; }

// Counts from the start of the screen row, so it begins again at 1 after each wrap.
int MemoEditor::Column() const {
  const auto rows = Layout();
  return static_cast<int>(pos_ - rows[static_cast<std::size_t>(RowOfCursor(rows))].start) + 1;
}

void MemoEditor::Paint() {
  if (!window_.Shown()) return;
  const auto rows = Layout();
  const int cursorRow = RowOfCursor(rows);
  // Scrolls just far enough to show the cursor: with height 5, top 0 and the cursor in row 7, the
  // top becomes 3.
  if (cursorRow < top_) top_ = cursorRow;
  if (cursorRow >= top_ + Height()) top_ = cursorRow - Height() + 1;
  const auto w = static_cast<std::size_t>(Width());
  for (int y = 0; y < Height(); ++y) {
    std::string shown;
    const int r = top_ + y;
    if (r < static_cast<int>(rows.size())) {
      const Row& row = rows[static_cast<std::size_t>(r)];
      shown = text_.lines[static_cast<std::size_t>(row.line)].substr(row.start, row.end - row.start);
    }
    // The padding overwrites what stood there before, also on rows below the end of the text.
    shown.resize(w, ' ');
    window_.WriteAt(1, y + 1, shown);
  }
  PaintStatus();
  PlaceCursor(rows);
}

void MemoEditor::PaintStatus() {
  if (!statusText || !window_.HasFrame()) return;
  // The frame line is drawn afresh first, so a shorter status text leaves no rest of the previous
  // one.
  window_.DrawFrame();
  const std::string text = statusText(*this);
  const Rect f = window_.FrameRect();
  int x = statusColumn;
  if (x <= 0) x = f.x1 + (f.Width() - static_cast<int>(text.size())) / 2;
  // Never over the corners.
  const int room = f.x2 - std::max(x, f.x1 + 1);
  if (room <= 0) return;
  x = std::max(x, f.x1 + 1);
  window_.OnScreen().WriteText(x, f.y2, std::string_view(text).substr(0, static_cast<std::size_t>(room)),
                        window_.Attrs().header);
}

// Relies on top_ as Paint has just adjusted it; otherwise the cursor could land outside the
// window.
void MemoEditor::PlaceCursor(const std::vector<Row>& rows) {
  Screen& s = window_.OnScreen();
  const int r = RowOfCursor(rows);
  const Rect& in = window_.Inside();
  const int column = static_cast<int>(pos_ - rows[static_cast<std::size_t>(r)].start);
  s.SetCursor(in.x1 + std::min(column, Width() - 1), in.y1 + r - top_);
  s.SetCursorBlock(insert_ && !readOnly_);
  s.ShowCursor(true);
}

// Must be asked before the text is changed. With a capacity of 100 the room is 98: at 97 bytes one
// more character passes, but a line break, which needs 2, is refused.
bool MemoEditor::Grow(std::size_t bytes) {
  if (text_.Length() + bytes <= Room()) return true;
  if (errorProc) errorProc(MessageBufferFull());
  else if (auto* t = window_.OnScreen().Terminal()) t->Bell();
  return false;
}

// True means the caller must return without changing anything.
bool MemoEditor::Refuse() {
  if (!readOnly_) return false;
  if (auto* t = window_.OnScreen().Terminal()) t->Bell();
  return true;
}

void MemoEditor::TypeChar(std::uint8_t ch) {
  if (Refuse()) return;
  if (ch < 0x20) {  // control characters have no place in the text
    if (auto* t = window_.OnScreen().Terminal()) t->Bell();
    return;
  }
  std::string& l = text_.lines[static_cast<std::size_t>(line_)];
  // Overtyping keeps the length, so it works in a full text too. At the end of the line there is
  // nothing to replace, and the character needs room like an inserted one.
  if (!insert_ && pos_ < l.size()) {
    l[pos_] = static_cast<char>(ch);
  } else {
    if (!Grow(1)) return;
    l.insert(pos_, 1, static_cast<char>(ch));
  }
  ++pos_;
  modified_ = true;
}

void MemoEditor::NewLine() {
  if (Refuse() || !Grow(2)) return;
  auto& lines = text_.lines;
  // The tail is copied before it is cut off: "hello" at position 2 becomes "he" and "llo", with
  // the cursor before "llo".
  std::string rest = lines[static_cast<std::size_t>(line_)].substr(pos_);
  lines[static_cast<std::size_t>(line_)].erase(pos_);
  lines.insert(lines.begin() + line_ + 1, std::move(rest));
  ++line_;
  pos_ = 0;
  modified_ = true;
}

void MemoEditor::Backspace() {
  if (Refuse()) return;
  auto& lines = text_.lines;
  if (pos_ > 0) {
    lines[static_cast<std::size_t>(line_)].erase(--pos_, 1);
  } else if (line_ > 0) {
    // The joint is the old length of the previous line, so it is read before the append: "ab" and
    // "cd" become "abcd" with the cursor at 2.
    pos_ = lines[static_cast<std::size_t>(line_ - 1)].size();
    lines[static_cast<std::size_t>(line_ - 1)] += lines[static_cast<std::size_t>(line_)];
    lines.erase(lines.begin() + line_);
    --line_;
  } else {
    return;
  }
  modified_ = true;
}

// The cursor stays where it is; at the end of a line the next line is pulled up to it.
void MemoEditor::Delete() {
  if (Refuse()) return;
  auto& lines = text_.lines;
  std::string& l = lines[static_cast<std::size_t>(line_)];
  if (pos_ < l.size()) {
    l.erase(pos_, 1);
  } else if (static_cast<std::size_t>(line_) + 1 < lines.size()) {
    l += lines[static_cast<std::size_t>(line_) + 1];
    lines.erase(lines.begin() + line_ + 1);
  } else {
    return;
  }
  modified_ = true;
}

// Removes the whole text line with all its screen rows, not just the row of the cursor.
void MemoEditor::DeleteLine() {
  if (Refuse()) return;
  auto& lines = text_.lines;
  // The only line is emptied instead of removed, because the other methods index lines by line_
  // and need one to exist.
  if (lines.size() == 1) {
    if (lines[0].empty()) return;
    lines[0].clear();
  } else {
    lines.erase(lines.begin() + line_);
    line_ = std::min(line_, static_cast<int>(lines.size()) - 1);
  }
  pos_ = 0;
  modified_ = true;
}

// Skips blanks, then the word before them: in "one two  " position 9 goes to 4. From the start of
// a line it first steps to the end of the previous line and goes on from there.
void MemoEditor::WordLeft() {
  const std::string* l = &text_.lines[static_cast<std::size_t>(line_)];
  if (pos_ == 0) {
    if (line_ == 0) return;
    --line_;
    l = &text_.lines[static_cast<std::size_t>(line_)];
    pos_ = l->size();
  }
  while (pos_ > 0 && (*l)[pos_ - 1] == ' ') --pos_;
  while (pos_ > 0 && (*l)[pos_ - 1] != ' ') --pos_;
}

// Goes past the rest of the word and the blanks after it: in "one  two" position 0 goes to 5. From
// the end of a line it stops at the start of the next, even if blanks stand there.
void MemoEditor::WordRight() {
  const std::string& l = text_.lines[static_cast<std::size_t>(line_)];
  if (pos_ >= l.size()) {
    if (static_cast<std::size_t>(line_) + 1 >= text_.lines.size()) return;
    ++line_;
    pos_ = 0;
    return;
  }
  while (pos_ < l.size() && l[pos_] != ' ') ++pos_;
  while (pos_ < l.size() && l[pos_] == ' ') ++pos_;
}

void MemoEditor::Click(const InputEvent& ev) {
  if (ev.kind != platform::EventKind::kMouseDown || ev.button != platform::mouse::kLeft) return;
  const Rect& in = window_.Inside();
  if (!in.Contains(ev.x, ev.y)) return;
  const auto rows = Layout();
  const int row = top_ + ev.y - in.y1;
  // A click below the text does nothing, while one to the right of a row's text goes to the row's
  // end through MoveToRow.
  if (row >= static_cast<int>(rows.size())) return;
  MoveToRow(rows, row, static_cast<std::size_t>(ev.x - in.x1));
}

// Each turn paints, waits for one command and carries it out; painting first brings the cursor
// into view after the previous command.
int MemoEditor::Run() {
  if (!window_.IsInit()) return kCmdQuit;
  Screen& s = window_.OnScreen();
  const platform::CursorState cursorBefore = s.Cursor();
  const bool drew = !window_.Shown();
  if (drew) window_.Draw();
  int result = kCmdQuit;
  for (;;) {
    Paint();
    platform::KeyCode k = 0;
    InputEvent ev;
    const int cmd = commands_.ReadCommand(k, ev);
    // A typed character is kept out of the exit test, so it cannot end the editing.
    if (cmd == kCmdQuit || (cmd != kCmdChar && commands_.IsExit(cmd))) {
      result = cmd;
      break;
    }
    // The layout before the command. It serves the cursor moves only, since an edit makes it out
    // of date.
    const auto rows = Layout();
    const int row = RowOfCursor(rows);
    bool keepGoal = false;
    switch (cmd) {
      case kCmdChar: TypeChar(key::CharOf(k)); break;
      case kCmdNewLine: NewLine(); break;
      case kCmdBackspace: Backspace(); break;
      case kCmdDelete: Delete(); break;
      case kCmdClear: DeleteLine(); break;
      case kCmdInsert: insert_ = !insert_; break;
      case kCmdLeft:
        if (pos_ > 0) --pos_;
        else if (line_ > 0) pos_ = text_.lines[static_cast<std::size_t>(--line_)].size();
        break;
      case kCmdRight:
        if (pos_ < text_.lines[static_cast<std::size_t>(line_)].size()) {
          ++pos_;
        } else if (static_cast<std::size_t>(line_) + 1 < text_.lines.size()) {
          ++line_;
          pos_ = 0;
        }
        break;
      case kCmdUp:
      case kCmdDown:
      case kCmdPgUp:
      case kCmdPgDn: {
        const int step = cmd == kCmdUp ? -1 : cmd == kCmdDown ? 1 : cmd == kCmdPgUp ? -Height()
                                                                                    : Height();
        if (cmd == kCmdPgUp || cmd == kCmdPgDn) {
          // The window scrolls by the same step as the cursor, which so keeps its place in it
          // except near the ends. With 35 rows, height 10 and top 20, PgDn stops at top 25.
          const int maxTop = std::max(0, static_cast<int>(rows.size()) - Height());
          top_ = std::clamp(top_ + step, 0, maxTop);
        }
        // Uses the kept column and not the current one, so passing through a short row does not
        // lose it.
        MoveToRow(rows, row + step, goal_);
        keepGoal = true;
        break;
      }
      case kCmdHome: MoveToRow(rows, row, 0); break;
      // The row's end is an offset in the text line, at least as large as the row's length;
      // MoveToRow reduces it to the last column allowed.
      case kCmdEnd: MoveToRow(rows, row, rows[static_cast<std::size_t>(row)].end); break;
      case kCmdFirst:
        line_ = 0;
        pos_ = 0;
        break;
      case kCmdLast:
        line_ = static_cast<int>(text_.lines.size()) - 1;
        pos_ = text_.lines.back().size();
        break;
      case kCmdWordLeft: WordLeft(); break;
      case kCmdWordRight: WordRight(); break;
      case kCmdHelp: commands_.Help(helpTopic); break;
      case kCmdMouse: Click(ev); break;
      default: break;
    }
    if (!keepGoal) {
      // Laid out again because the command may have changed the text and its wrapping.
      const auto now = Layout();
      goal_ = pos_ - now[static_cast<std::size_t>(RowOfCursor(now))].start;
    }
  }
  if (drew) window_.Erase();
  s.SetCursorState(cursorBefore);
  return result;
}

}  // namespace termello::toolkit
