// NcursesTerminal: the real terminal. Shows the CP437 frame through ncursesw (UTF-8 glyphs, also
// in the C locale; in an 8-bit locale the characters it has and the terminal's line drawing:
// terminal_locale.hpp, terminal_glyphs.hpp; colour pairs or the monochrome mapping of
// terminal_style.hpp) and reads the keyboard and the mouse itself from standard input into a
// KeyDecoder, so that Esc needs no second of delay and every key arrives as its BIOS code.
//
// Contract:
// - Open() takes over the terminal (raw mode: Ctrl+C, Ctrl+Z, Ctrl+S arrive as keys; SGR mouse
//   reporting on); nothing when standard input/output is no terminal or ncurses cannot start,
//   or when another NcursesTerminal is open.
// - The terminal is given back in the state it was found: by the destructor, at exit(), and on
//   SIGINT, SIGTERM, SIGHUP and SIGQUIT (the handler restores with async-signal-safe calls and
//   then lets the signal take its default action).
// - Present sends only the cells that changed since the last frame; after a resize, Resume or a
//   change of the frame's size it redraws everything. While the terminal is narrower than 80
//   columns or lower than the frame, it shows only a centred German notice. ShowTooSmall shows
//   that notice on request (with Esc named) for a command that waits for a taller terminal.
// - Poll delivers kResize after SIGWINCH, else decoded input; a lone Esc within ~20 ms.
// - RequestSize sends the window-size request only to a terminal smaller than asked and then
//   waits up to 400 ms for it to grow (SIGWINCH); a terminal that ignores the request costs that
//   wait once and keeps its size, so the notice above asks the user instead.
#pragma once

#include <signal.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/key_decoder.hpp"
#include "platform/terminal.hpp"
#include "platform/terminal_glyphs.hpp"
#include "platform/terminal_style.hpp"

struct screen;  // ncurses' SCREEN

namespace termello::platform {

class NcursesTerminal : public Terminal {
 public:
  static std::unique_ptr<NcursesTerminal> Open();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }
  bool HasColours() const override { return caps_.colour; }
  void Present(const std::vector<Cell>& cells, int rows, const CursorState& cursor) override;
  std::optional<InputEvent> Poll(int timeoutMs) override;
  void Bell() override;
  void Suspend() override;
  void Resume() override;
  bool RequestSize(int rows, int columns) override;
  void ShowTooSmall(int rowsNeeded, bool escLeaves) override;

 private:
  struct ScreenDeleter {
    void operator()(screen* s) const;
  };

  NcursesTerminal() = default;
  bool Start();
  // Takes the new size after SIGWINCH; true when the size was re-read.
  bool TakeResize();
  void ReadSize();
  void DrawCell(int row, int column, const Cell& cell);
  void ShowNotice(int rowsNeeded, bool escLeaves);
  void PlaceCursor(const CursorState& cursor, int rows);
  // Reads what standard input has, waiting at most waitMs; false on end of input.
  bool ReadInput(int waitMs);

  std::unique_ptr<screen, ScreenDeleter> screen_;
  std::array<Glyph, 256> glyphs_{};  // how each CP437 byte is written in the locale's character set
  ColourCaps caps_;
  KeyDecoder decoder_;
  int rows_ = 25, columns_ = 80;
  std::vector<Cell> shown_;
  int shownRows_ = 0;
  bool redrawAll_ = true;
  int noticeRows_ = 0;  // the rows the shown notice asks for; 0 while the frame is shown
  bool noticeEsc_ = false;  // the shown notice names Esc (ShowTooSmall)
  int cursorMode_ = -1;
  bool inputEnded_ = false;
  bool suspended_ = false;
  // The handlers this terminal replaced while it holds the terminal, put back when it ends.
  std::array<struct sigaction, 4> previousFatal_{};
  struct sigaction previousWinch_{};
};

}  // namespace termello::platform
