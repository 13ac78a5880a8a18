// The text buffer with its memory budget and search, and the viewer's window and loop.
#include "toolkit/text_viewer.hpp"

#include <algorithm>

#include "platform/cp437.hpp"
#include "platform/file_system.hpp"
#include "toolkit/desktop.hpp"
#include "toolkit/entry_screen.hpp"
#include "toolkit/picture.hpp"
#include "toolkit/status.hpp"

namespace termello::toolkit {

namespace {
constexpr auto kCannotOpen = platform::Cp437("Datei kann nicht geöffnet werden");
constexpr auto kEmpty = platform::Cp437("Datei ist leer");
constexpr auto kNotFound = platform::Cp437("Text nicht gefunden");
constexpr auto kSearchTitle = platform::Cp437(" Suchen ");
constexpr auto kSearchPrompt = platform::Cp437("Text:");
constexpr std::size_t kLineCost = 2;  // bytes a line costs beyond its characters
// Width of the input field in characters; AskSearchText derives the width of its box from it, so
// the frame grows with the field.
constexpr int kSearchWidth = 30;
}  // namespace

std::string_view MessageCannotOpen() { return kCannotOpen; }
std::string_view MessageEmptyFile() { return kEmpty; }
std::string_view MessageNotFound() { return kNotFound; }

// Splits the text at LF and stores lines until the budget is used up. The old lines and their
// reservation go first, so their share of the heap counts as free again when the budget is cut to
// Free().
TextBuffer::Load TextBuffer::LoadBytes(std::string_view bytes, std::size_t budget) {
  lines_.clear();
  maxWidth_ = 0;
  truncated_ = false;
  reservation_ = platform::HeapReservation();
  if (bytes.empty()) return Load::kEmpty;
  // The heap may hold less than the caller's figure.
  budget = std::min(budget, platform::Heap().Free());
  std::size_t used = 0;
  std::size_t start = 0;
  // A final line break ends the last line without starting another: "a\n" gives one line, while
  // "a\n\nb" gives three, the middle one empty.
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string line;
    for (char c : raw) {
      // Fills up to the next tab stop, counted from the expanded line: with 3 characters so far
      // the tab adds 5 spaces, with 8 it adds 8.
      if (c == '\t') line.append(8 - line.size() % 8, ' ');
      else line.push_back(c);
    }
    const std::size_t cost = line.size() + kLineCost;
    // Loading stops at the first line that does not fit, and shorter lines after it are not tried,
    // so the buffer holds an unbroken beginning of the text. With a budget of 10, lines of 3, 3
    // and 1 characters cost 5, 5 and 3: two are kept and truncated_ is set.
    if (used + cost > budget) {
      truncated_ = true;
      break;
    }
    used += cost;
    maxWidth_ = std::max(maxWidth_, static_cast<int>(line.size()));
    lines_.push_back(std::move(line));
    start = end + 1;
  }
  if (lines_.empty()) return truncated_ ? Load::kNoMemory : Load::kEmpty;
  // Taken once for the sum of all kept lines, which cannot exceed the free heap measured above.
  reservation_ = platform::HeapReservation(used);
  return Load::kOk;
}

// Reads the beginning of the file in one piece and leaves the splitting to LoadBytes. The old text
// is given up before the file is opened, so a failed load leaves no lines behind.
TextBuffer::Load TextBuffer::LoadFile(std::string_view fileName, std::size_t budget) {
  lines_.clear();
  reservation_ = platform::HeapReservation();
  auto opened = platform::Files().Open(fileName, platform::OpenMode::kRead);
  if (!opened.ok()) return Load::kCannotOpen;
  const auto size = opened.value->Size();
  if (!size.ok()) return Load::kCannotOpen;
  // Never read more than could be kept: a line costs at least its bytes.
  const std::size_t want = static_cast<std::size_t>(
      std::min<std::uint64_t>(size.value, std::min(budget, platform::Heap().Free()) + 1));
  // The one byte beyond the budget matters: each line costs at least the bytes it takes in the
  // file, line end included, so a file cut here costs more than the budget. LoadBytes therefore
  // drops at least the last line, and a line cut off by the read is not kept as if it were whole,
  // as long as the free heap stays the same.
  std::string bytes(want, '\0');
  const auto got = opened.value->ReadAt(0, bytes.data(), bytes.size());
  if (!got.ok()) return Load::kCannotOpen;
  bytes.resize(got.value);
  if (bytes.empty()) return size.value == 0 ? Load::kEmpty : Load::kNoMemory;
  const Load r = LoadBytes(bytes, budget);
  // LoadBytes sees just the bytes that were read, so the unread rest of the file has to be noted
  // here.
  if (r == Load::kOk && want < size.value) truncated_ = true;
  return r;
}

// Compares lower-case copies of the text and of one line at a time, so a match cannot span two
// lines. Lowering replaces byte for byte, which keeps columns valid for the stored line. An empty
// text finds nothing.
std::optional<TextBuffer::Position> TextBuffer::Find(std::string_view what, Position from) const {
  if (what.empty()) return std::nullopt;
  std::string needle;
  for (char c : what) needle.push_back(static_cast<char>(LowerCp437(static_cast<std::uint8_t>(c))));
  for (int l = std::max(from.line, 0); l < LineCount(); ++l) {
    std::string hay;
    for (char c : lines_[static_cast<std::size_t>(l)])
      hay.push_back(static_cast<char>(LowerCp437(static_cast<std::uint8_t>(c))));
    // The start column applies to the first line alone; later lines are searched from column 0. A
    // start just past the end of a line, as after a match on its last character, moves on to the
    // next line.
    const std::size_t startCol = l == from.line ? static_cast<std::size_t>(std::max(from.column, 0)) : 0;
    if (startCol > hay.size()) continue;
    const std::size_t at = hay.find(needle, startCol);
    if (at != std::string::npos) return Position{l, static_cast<int>(at)};
  }
  return std::nullopt;
}

int TextViewer::Init(const Rect& inside, bool framed, const WindowColours& colours) {
  // Has to come before EnableScrollBars, which grants a bar just to a window that already has its
  // frame.
  const int st = window_.Init(inside, framed ? std::optional<FrameChars>(kSingleFrame) : std::nullopt,
                              colours);
  if (st != status::kOk) return st;
  window_.EnableScrollBars(framed, false);
  matchAttr_ = MapColour(0x30, 0x70);
  return status::kOk;
}

// Redraws all visible rows from top_, offset_ and match_. The inside is cleared first because
// WriteAt touches no cells beyond the end of a line, and remains of longer lines would stay.
void TextViewer::Paint() {
  window_.Clear();
  for (int r = 0; r < Rows(); ++r) {
    const int l = top_ + r;
    if (l >= buffer_.LineCount()) break;
    const std::string& line = buffer_.Lines()[static_cast<std::size_t>(l)];
    if (static_cast<int>(line.size()) > offset_)
      window_.WriteAt(1, r + 1, std::string_view(line).substr(static_cast<std::size_t>(offset_),
                                                              static_cast<std::size_t>(Columns())));
    // The highlight takes its length from search_, so match_ must stem from the current search
    // text; SearchNext replaces it before the next Paint.
    if (match_ && match_->line == l) {
      const int x = match_->column - offset_ + 1;
      int n = static_cast<int>(search_.size());
      int from = x;
      // Cuts the part scrolled off to the left: a match of 5 characters at column 10 with offset
      // 12 gives x = -1, so n becomes 3 and starts at 1. WriteAttrAt cuts an overhang on the
      // right.
      if (from < 1) {
        n -= 1 - from;
        from = 1;
      }
      if (n > 0) window_.WriteAttrAt(from, r + 1, n, matchAttr_);
    }
  }
  window_.SetVerticalPosition(top_, std::max(0, buffer_.LineCount() - Rows()));
}

// Uses window_ just to reach the screen and desktop, so Show can call it while the viewer is not
// drawn. The width leaves two blanks on each side: 32 characters on 80 columns give a box from
// column 23 to 58. If the box cannot be created, the message is dropped.
void TextViewer::Message(std::string_view text) {
  Screen& s = window_.OnScreen();
  const int width = static_cast<int>(text.size()) + 4;
  const int x1 = std::max(2, (s.Columns() - width) / 2 + 1);
  const int y1 = std::max(2, s.Rows() / 2);
  Window box;
  if (box.Init(Rect{x1, y1, std::min(s.Columns() - 1, x1 + width - 1), y1}, kDoubleFrame,
               HintWindowColours()) != status::kOk)
    return;
  box.Draw();
  box.WriteAt(3, 1, text);
  const platform::CursorState cursor = s.Cursor();
  s.ShowCursor(false);
  // Any key closes it; mouse events wait on.
  for (;;) {
    const InputEvent ev = window_.OnDesktop().input.ReadEvent(commands_.hooks);
    if (ev.kind == platform::EventKind::kKey) break;
  }
  box.Erase();
  // Must follow Erase, which resets the output window and moves the cursor with it.
  s.SetCursorState(cursor);
}

// Returns true when a text that is not empty was confirmed, and just then changes search_. The
// field edits a copy, so giving up keeps the previous text and its match.
bool TextViewer::AskSearchText() {
  Screen& s = window_.OnScreen();
  const int width = kSearchWidth + static_cast<int>(kSearchPrompt.size) + 4;
  const int x1 = (s.Columns() - width) / 2 + 1;
  const int y1 = std::max(2, s.Rows() / 2);
  EntryScreen box;
  if (box.Init(Rect{x1, y1, x1 + width - 1, y1}, kDoubleFrame) != status::kOk) return false;
  box.SetHeader(kSearchTitle);
  box.Commands().hooks = commands_.hooks;
  box.Commands().helpProc = commands_.helpProc;
  std::string text = search_;
  box.AddString(2, 1, kSearchPrompt, 3 + static_cast<int>(kSearchPrompt.size), 1, text,
                Picture::AnyOf(kSearchWidth), 0);
  box.AddEnterAsDone();
  box.Draw();
  const int cmd = box.Run();
  box.Erase();
  if (cmd != kCmdDone || text.empty()) return false;
  search_ = text;
  return true;
}

void TextViewer::SearchNext(bool again) {
  if (search_.empty()) return;
  // A new search starts at the first line shown; searching again just after the last match.
  TextBuffer::Position from{top_, 0};
  // Starting one column after the last match also finds overlapping ones: "aa" in "aaa" matches at
  // 0, then at 1. With no match left from before, searching again starts at the first line shown.
  if (again && match_) from = {match_->line, match_->column + 1};
  match_ = buffer_.Find(search_, from);
  // match_ is already empty here, so this Paint removes the old highlight before the message
  // covers the text.
  if (!match_) {
    Paint();
    Message(kNotFound);
    return;
  }
  if (match_->line < top_ || match_->line >= top_ + Rows())
    top_ = std::min(match_->line, std::max(0, buffer_.LineCount() - Rows()));
  const int len = static_cast<int>(search_.size());
  // Brings the end of the match to the right edge: column 100, length 5 and 78 columns give offset
  // 27. A match wider than the window would then lose its beginning, so the check below moves the
  // offset back to its first column.
  if (match_->column < offset_ || match_->column + len > offset_ + Columns())
    offset_ = std::max(0, match_->column + len - Columns());
  if (match_->column < offset_) offset_ = match_->column;
}

// Shows the window and repaints before each command, so the commands just change top_, offset_ or
// match_. It returns at once if Init has not succeeded.
void TextViewer::Run() {
  if (!window_.IsInit()) return;
  Screen& s = window_.OnScreen();
  const platform::CursorState cursor = s.Cursor();
  s.ShowCursor(false);
  window_.Draw();
  // The text stays the same while the loop runs, so this limit is computed once. It is 0 when the
  // longest line fits.
  const int maxOffset = std::max(0, buffer_.MaxWidth() - Columns());
  for (;;) {
    const int maxTop = std::max(0, buffer_.LineCount() - Rows());
    Paint();
    platform::KeyCode k = 0;
    InputEvent ev;
    const int cmd = commands_.ReadCommand(k, ev);
    if (cmd == kCmdQuit) break;
    switch (cmd) {
      case kCmdUp: top_ = std::max(0, top_ - 1); break;
      case kCmdDown: top_ = std::min(maxTop, top_ + 1); break;
      case kCmdPgUp: top_ = std::max(0, top_ - Rows()); break;
      case kCmdPgDn: top_ = std::min(maxTop, top_ + Rows()); break;
      case kCmdHome:
      case kCmdFirst: top_ = 0; offset_ = 0; break;
      case kCmdEnd:
      case kCmdLast: top_ = maxTop; break;
      case kCmdLeft: offset_ = std::max(0, offset_ - 1); break;
      case kCmdRight: offset_ = std::min(maxOffset, offset_ + 1); break;
      case kCmdSearch:
        if (AskSearchText()) SearchNext(false);
        break;
      case kCmdSearchAgain:
        // With no text entered yet, searching again turns into a new search and asks for one.
        if (search_.empty()) {
          if (AskSearchText()) SearchNext(false);
        } else {
          SearchNext(true);
        }
        break;
      case kCmdHelp:
        commands_.Help(0);
        break;
      case kCmdMouse:
        if (ev.kind == platform::EventKind::kMouseDown) {
          // The right button leaves the viewer like the quit command, with the same clean-up as
          // after the loop.
          if (ev.button == platform::mouse::kRight) {
            window_.Erase();
            s.SetCursorState(cursor);
            return;
          }
          // The arrow cells belong to the bar too; VerticalPositionAt clamps them to the ends of
          // the track, so on a track of two or more cells a click there jumps to the first or last
          // page.
          if (window_.HitTest(ev.x, ev.y) == WindowPart::kVerticalBar)
            top_ = std::clamp(window_.VerticalPositionAt(ev.y, maxTop), 0, maxTop);
        }
        break;
      default:
        break;
    }
  }
  window_.Erase();
  s.SetCursorState(cursor);
}

TextBuffer::Load TextViewer::Show(std::string_view fileName, std::size_t budget) {
  // Position and match belong to the previous text and are dropped before loading. search_ stays,
  // so searching again works in the next file with the same text.
  top_ = offset_ = 0;
  match_.reset();
  const TextBuffer::Load r = buffer_.LoadFile(fileName, budget);
  switch (r) {
    case TextBuffer::Load::kCannotOpen: Message(kCannotOpen); return r;
    case TextBuffer::Load::kEmpty: Message(kEmpty); return r;
    case TextBuffer::Load::kNoMemory: Message(status::StatusText(status::kInsufficientMemory)); return r;
    case TextBuffer::Load::kOk: break;
  }
  Run();
  return r;
}

}  // namespace termello::toolkit
