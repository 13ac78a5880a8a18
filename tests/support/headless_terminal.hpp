// HeadlessTerminal: the test double of platform::Terminal. It keeps the last presented frame and
// cursor, and plays a script of input events (keys, text typed as keys, mouse clicks, "no event
// for n polls"). When the script has run out and the code keeps waiting for input, it fails
// loudly: it prints the last frame as text to stderr and aborts, so a test never hangs.
//
// Contract:
// - Poll returns the next scripted event, or nothing for an Idle step (one poll each). After the
//   script is used up, Poll answers nothing `patience` more times (default 200: loops that only
//   look for a key keep working for a while) and then aborts with the screen dump.
// - Present copies the frame; Presents() counts them. Rows/Columns/HasColours are settable.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.hpp"

namespace termello::platform {

class HeadlessTerminal : public Terminal {
 public:
  explicit HeadlessTerminal(int rows = 25, int columns = 80, bool colours = true)
      : rows_(rows), columns_(columns), colours_(colours) {}

  // --- the script ---
  HeadlessTerminal& Key(KeyCode key);
  // Each character (CP437 byte) as the key a PC keyboard gives for it (letters with their scan
  // codes, Enter for '\r', the rest with scan code 0 unless known).
  HeadlessTerminal& Type(std::string_view cp437);
  HeadlessTerminal& Click(int x, int y, std::uint8_t button = mouse::kLeft, bool doubleClick = false);
  HeadlessTerminal& Release(int x, int y, std::uint8_t button = mouse::kLeft);
  HeadlessTerminal& Event(const InputEvent& event);
  // n polls without an event (idle time for hooks and refreshes).
  HeadlessTerminal& Idle(int polls);
  bool ScriptDone() const { return script_.empty(); }
  std::size_t Remaining() const { return script_.size(); }
  void SetPatience(int polls) { patience_ = polls; }

  // --- what the code did ---
  const std::vector<Cell>& Frame() const { return frame_; }
  int FrameRows() const { return frameRows_; }
  const CursorState& LastCursor() const { return cursor_; }
  int Presents() const { return presents_; }
  int Bells() const { return bells_; }
  int Polls() const { return polls_; }
  int Suspends() const { return suspends_; }
  // The last frame as UTF-8 text, one line per screen line (for failure messages).
  std::string Dump() const;

  // --- settings ---
  void SetSize(int rows, int columns) { rows_ = rows; columns_ = columns; }
  void SetColours(bool colours) { colours_ = colours; }

  // --- Terminal ---
  int Rows() const override { return rows_; }
  int Columns() const override { return columns_; }
  bool HasColours() const override { return colours_; }
  void Present(const std::vector<Cell>& cells, int rows, const CursorState& cursor) override;
  std::optional<InputEvent> Poll(int timeoutMs) override;
  void Bell() override { ++bells_; }
  void Suspend() override { ++suspends_; }
  void Resume() override {}

 private:
  struct Step {
    bool idle = false;
    InputEvent event{};
  };
  [[noreturn]] void Fail() const;

  int rows_, columns_;
  bool colours_;
  std::deque<Step> script_;
  int patience_ = 200;
  int emptyAfterEnd_ = 0;
  std::vector<Cell> frame_;
  int frameRows_ = 0;
  CursorState cursor_{};
  int presents_ = 0, bells_ = 0, polls_ = 0, suspends_ = 0;
};

// The BIOS key a PC keyboard gives for a CP437 character (used by Type).
KeyCode KeyForChar(std::uint8_t ch);


}  // namespace termello::platform
