// The text-file viewer: a window over a CP437 text file that the user scrolls and searches.
//
// Contract:
// - TextBuffer holds the lines of a file as shown: LF or CR LF ends a line, tabs expand to the
//   next multiple of 8 columns. It may use at most the budget given to Load: every line costs
//   its length plus 2 bytes, and the lines that fit are counted against platform::Heap() while the
//   buffer holds them; a file larger than that is kept as far as it fits (Truncated()).
// - Find searches without regard to case (CP437 letters and umlauts) for the next occurrence at
//   or after a position, to the end of the text (no wrap).
// - TextViewer::Show loads the file and runs the viewer until Esc, then erases its window. A file
//   that cannot be opened or read gives the message "Datei kann nicht geöffnet werden", an empty
//   one "Datei ist leer"; each is shown in a small message window until a key, and the viewer
//   does not open. Keys: Up, Down, PgUp, PgDn, Home, End (and Ctrl+PgUp/PgDn, Ctrl+Home/End) move
//   through the lines, Left and Right move the horizontal offset for long lines, Ctrl+F asks for
//   a text in a one-line field and finds its next occurrence (highlighted), F3 searches again,
//   "Text nicht gefunden" when there is none. The command table's idle hooks run while it waits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/heap_budget.hpp"
#include "toolkit/colours.hpp"
#include "toolkit/command_table.hpp"
#include "toolkit/window.hpp"

namespace termello::toolkit {

class TextBuffer {
 public:
  enum class Load { kOk, kCannotOpen, kEmpty, kNoMemory };
  Load LoadFile(std::string_view fileName, std::size_t budget);
  Load LoadBytes(std::string_view bytes, std::size_t budget);

  const std::vector<std::string>& Lines() const { return lines_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  int MaxWidth() const { return maxWidth_; }
  bool Truncated() const { return truncated_; }

  struct Position {
    int line = 0, column = 0;
    bool operator==(const Position&) const = default;
  };
  std::optional<Position> Find(std::string_view what, Position from) const;

 private:
  std::vector<std::string> lines_;
  int maxWidth_ = 0;
  bool truncated_ = false;
  platform::HeapReservation reservation_;
};

// The viewer's own messages (CP437).
std::string_view MessageCannotOpen();  // "Datei kann nicht geöffnet werden"
std::string_view MessageEmptyFile();   // "Datei ist leer"
std::string_view MessageNotFound();    // "Text nicht gefunden"

class TextViewer {
 public:
  // framed: a frame with the header and a vertical scroll bar around the inside.
  int Init(const Rect& inside, bool framed, const WindowColours& colours = StandardWindowColours());
  void SetHeader(std::string_view text) { window_.SetHeader(text); }
  CommandTable& Commands() { return commands_; }
  const Window& Win() const { return window_; }
  const TextBuffer& Buffer() const { return buffer_; }

  // Loads and shows the file (see contract); the load result.
  TextBuffer::Load Show(std::string_view fileName, std::size_t budget);
  // Shows what the buffer already holds (after Buffer loading through Show's first step).
  void Run();

  int Top() const { return top_; }
  int Offset() const { return offset_; }

 private:
  void Paint();
  void Message(std::string_view text);
  bool AskSearchText();
  void SearchNext(bool again);
  int Rows() const { return window_.Inside().Height(); }
  int Columns() const { return window_.Inside().Width(); }

  Window window_;
  CommandTable commands_ = ViewerCommands();
  TextBuffer buffer_;
  int top_ = 0, offset_ = 0;
  std::string search_;
  std::optional<TextBuffer::Position> match_;
  std::uint8_t matchAttr_ = 0x70;
};

}  // namespace termello::toolkit
