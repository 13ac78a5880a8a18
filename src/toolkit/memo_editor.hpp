// The memo editor: a framed window in which the user edits a text held in a byte buffer of fixed
// capacity (the comments of a record), and the memo form of that buffer.
//
// Memo form: the lines separated by CR LF, the text closed by 0x1A, zero bytes after it. The text
// ends at the first 0x1A or zero byte (a buffer of zeros is an empty memo), or at the buffer's end.
// The text may take at most capacity - 2 bytes (CR LF counted as two), which leaves room for the
// 0x1A and a spare zero byte; that is 100 % of the filled share.
//
// Contract:
// - Load takes the buffer (its size is the capacity); Run edits until Esc (kCmdQuit) or one of
//   the caller's exit commands (Commands(): kCmdDone, 200 and above, AddExit) and returns it;
//   Memo()/Store give the edited text in the memo form. Edit does all three and writes the
//   buffer back whatever the end key; a caller that drops the text on Esc uses Load, Run, Memo.
// - Keys: arrows, Home/End (of the screen line), PgUp/PgDn (a window's height), Ctrl+Home/End
//   and Ctrl+PgUp/PgDn (start and end of the text), Ctrl+Left/Right (words), Ins (insert or
//   overtype), Backspace and Del (also joining lines), Enter (a new line), Ctrl+Y (deletes the
//   line), F1 (the help procedure with helpTopic), a left click puts the cursor.
// - Lines longer than the window are wrapped at its width, at the last blank that fits (a word
//   longer than the width is cut); the wrap is only shown, the text keeps the user's line breaks.
//   Line() and Column() count screen lines and columns from 1.
// - A change that would make the text longer than its room is refused with the message
//   "Editierpuffer ist voll" through errorProc (a bell when none): the text is never cut. A text
//   loaded longer than its room is kept; it may shrink, not grow.
// - Read-only: the text is shown and may be scrolled; every change is refused with a bell.
// - The status text (statusText, called after every key) stands on the bottom frame line from
//   screen column statusColumn (centred when 0), in the header colour.
// - Run draws the window when it is not shown and erases it at the end when it drew it; the
//   command table's idle hooks run while it waits; the cursor is put back as found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/colours.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/window.hpp"

namespace termello::toolkit {

// Enter in the memo: a new line (not an exit command).
inline constexpr int kCmdNewLine = 61;

std::string_view MessageBufferFull();  // "Editierpuffer ist voll"

// The lines of a memo buffer and their memo form.
struct MemoText {
  std::vector<std::string> lines{std::string()};

  static MemoText FromBuffer(std::span<const std::uint8_t> buffer);
  // Bytes of the text in the memo form, without the closing 0x1A.
  std::size_t Length() const;
  // The memo form in size bytes. A text of exactly size bytes (only a loaded one) goes without
  // its 0x1A; a longer one cannot be written (false, out unchanged).
  bool ToBuffer(std::span<std::uint8_t> out) const;
};

CommandTable MemoCommands();

class MemoEditor {
 public:
  using ErrorProc = std::function<void(std::string_view message)>;
  using StatusProc = std::function<std::string(const MemoEditor&)>;

  int Init(const Rect& inside, std::optional<FrameChars> frame,
           const WindowColours& colours = StandardWindowColours());
  void SetHeader(std::string_view text) { window_.SetHeader(text); }
  CommandTable& Commands() { return commands_; }
  Window& Win() { return window_; }

  void SetReadOnly(bool on) { readOnly_ = on; }
  bool ReadOnly() const { return readOnly_; }

  void Load(std::span<const std::uint8_t> buffer);
  int Run();
  std::vector<std::uint8_t> Memo() const;
  bool Store(std::span<std::uint8_t> buffer) const { return text_.ToBuffer(buffer); }
  int Edit(std::span<std::uint8_t> buffer);

  int Line() const;
  int Column() const;
  std::size_t Length() const { return text_.Length(); }
  std::size_t Capacity() const { return capacity_; }
  std::size_t Room() const { return capacity_ >= 2 ? capacity_ - 2 : 0; }
  bool Modified() const { return modified_; }
  bool Insert() const { return insert_; }
  const std::vector<std::string>& Lines() const { return text_.lines; }

  ErrorProc errorProc;
  StatusProc statusText;
  int statusColumn = 0;
  int helpTopic = 0;

 private:
  // One screen line: characters [start, end) of text line `line`.
  struct Row {
    int line;
    std::size_t start, end;
  };
  std::vector<Row> Layout() const;
  int RowOfCursor(const std::vector<Row>& rows) const;
  void MoveToRow(const std::vector<Row>& rows, int row, std::size_t column);
  int Width() const { return window_.Inside().Width(); }
  int Height() const { return window_.Inside().Height(); }
  void Paint();
  void PaintStatus();
  void PlaceCursor(const std::vector<Row>& rows);
  bool Grow(std::size_t bytes);  // false (and the message) when the text has no room
  bool Refuse();                 // read-only: a bell
  void TypeChar(std::uint8_t ch);
  void NewLine();
  void Backspace();
  void Delete();
  void DeleteLine();
  void WordLeft();
  void WordRight();
  void Click(const InputEvent& ev);

  Window window_;
  CommandTable commands_ = MemoCommands();
  MemoText text_;
  std::size_t capacity_ = 0;
  int line_ = 0;
  std::size_t pos_ = 0;
  std::size_t goal_ = 0;  // the column Up and Down keep
  int top_ = 0;
  bool insert_ = true;
  bool readOnly_ = false;
  bool modified_ = false;
};

}  // namespace termello::toolkit
