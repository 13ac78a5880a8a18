// RawTerminal: the terminal while a program shows a screen of its own without the toolkit (the
// title viewer). Opening takes it over: the keyboard in raw mode without echo (so that every
// key, Ctrl+C too, is just a key), the alternate screen, the cursor hidden. The terminal is given back as it was on every end: when
// the object goes, at exit, and on the signals that end a process (the handler restores it and
// ends the process with the same signal).
#pragma once

#include <memory>
#include <string_view>

#include "platform/function_ref.hpp"

namespace termello::platform {

struct RawTerminalSize {
  int columns = 80, rows = 25;
  int cellWidth = 0, cellHeight = 0;  // pixels of one cell; 0 when the terminal does not say
};

class RawTerminal {
 public:
  // nullptr when standard output is no terminal or the keyboard cannot be set up.
  static std::unique_ptr<RawTerminal> Open();
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  RawTerminalSize Size() const;
  void Write(std::string_view bytes) const;
  // Waits without time limit for a key; calls redraw whenever the terminal changed its size.
  // The key and whatever belongs to it (the rest of an escape sequence) is read and dropped.
  void WaitForKey(FunctionRef<void()> redraw) const;

 private:
  explicit RawTerminal(int input) : input_(input) {}
  int input_;
};

}  // namespace termello::platform
