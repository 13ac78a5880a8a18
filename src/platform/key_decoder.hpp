// KeyDecoder: turns the bytes a Linux terminal sends into the program's input events (BIOS key
// codes and mouse events). Pure: no I/O, no clock of its own; the caller feeds bytes together with
// the current time in milliseconds and takes the events out.
//
// Contract:
// - Understands the forms of xterm, VT220, tmux, screen, the Linux console and rxvt: CSI and SS3
//   cursor and function keys with xterm modifier parameters (;2 Shift, ;3 Alt, ;5 Ctrl, and their
//   sums), CSI n~ keys (with rxvt's $ ^ @ suffixes), the Linux console's ESC [[A..E, CSI Z,
//   CSI 13;5u / CSI 27;5;13~ (Ctrl+Enter), ESC + letter or digit (Alt), C0 controls, printable
//   ASCII with the US PC keyboard's scan codes, UTF-8 (the CP437 byte with scan code 0; a
//   character without a CP437 byte is dropped) and SGR mouse reports.
// - A sequence split across feeds is joined. A lone ESC at the end of the bytes is held back:
//   Flush(now) turns it into Esc once kEscTimeoutMs have passed without a following byte; an
//   unfinished longer sequence is then dropped. TimeoutMs(now) tells how long the caller may wait
//   for input before Flush must run.
// - A left press on the same cell as the previous left press within kDoubleClickMs is a double
//   click. Motion reports, the wheel and the middle button are ignored.
// - Unknown complete sequences are dropped whole; they never leak their bytes as typed keys.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal.hpp"

namespace termello::platform {

// Which terminal family's conventions decide where they conflict (the Shift+F keys sent as
// CSI 23~..34~ mean different keys on the Linux console and in rxvt).
enum class TerminalFlavour : std::uint8_t { kXterm, kLinuxConsole, kRxvt };

// The flavour for a $TERM value ("linux" → console, "rxvt*" → rxvt, anything else xterm).
TerminalFlavour FlavourForTerm(std::string_view term);

class KeyDecoder {
 public:
  static constexpr int kEscTimeoutMs = 20;
  static constexpr int kDoubleClickMs = 400;

  explicit KeyDecoder(TerminalFlavour flavour = TerminalFlavour::kXterm) : flavour_(flavour) {}

  // Adds bytes read from the terminal at time nowMs and decodes what is complete.
  void Feed(std::string_view bytes, std::int64_t nowMs);
  // Finishes held-back input when kEscTimeoutMs have passed since the last byte; true when it
  // did something.
  bool Flush(std::int64_t nowMs);
  // Milliseconds until Flush has something to finish (0: now); -1 when nothing is held back.
  int TimeoutMs(std::int64_t nowMs) const;
  bool Holding() const { return !pending_.empty(); }

  bool HasEvent() const { return !events_.empty(); }
  std::optional<InputEvent> Next();

 private:
  enum class Step : std::uint8_t { kDone, kNeedMore };
  void Decode(bool final);
  // Decodes one unit at the front of pending_; sets used to the bytes it took.
  Step DecodeOne(std::size_t& used, bool final);
  Step DecodeEscape(std::size_t& used, bool final);
  Step DecodeCsi(std::size_t& used);
  Step DecodeSs3(std::size_t& used);
  Step DecodeUtf8(std::size_t& used, bool final);
  void DecodeCsiSequence(std::string_view params, char final);
  void Mouse(int code, int x, int y, bool press);
  void PushKey(KeyCode key, bool shift = false);

  TerminalFlavour flavour_;
  std::string pending_;
  std::int64_t lastByteMs_ = 0;
  std::int64_t nowMs_ = 0;
  std::deque<InputEvent> events_;
  // The last left press, for double clicks.
  bool havePress_ = false;
  int pressX_ = 0, pressY_ = 0;
  std::int64_t pressMs_ = 0;
  std::uint8_t lastButton_ = 0;  // the X10 release report names no button
};

// The BIOS key of a printable ASCII character or control byte as a PC keyboard gives it
// (US layout scan codes; 0 for bytes without one).
KeyCode KeyForAscii(std::uint8_t ch);

}  // namespace termello::platform
