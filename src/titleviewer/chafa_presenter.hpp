// ChafaPresenter: turns the VGA's screen into the bytes that show it in the terminal, through
// libchafa: a picture protocol where the terminal has one, else block mosaics in the colours the
// terminal can show (terminal_output.hpp). The terminal's abilities are read once, from the
// environment the viewer was started in.
#pragma once

#include <string>

#include "titleviewer/terminal_output.hpp"
#include "titleviewer/vga.hpp"

typedef struct ChafaTermInfo ChafaTermInfo;

namespace termello::titleviewer {

class ChafaPresenter {
 public:
  // Detects the terminal from the process environment.
  ChafaPresenter();
  // A presenter for a given choice (benchmark, tests), with the terminal detected as above and
  // the sequences it lacks for that choice added.
  explicit ChafaPresenter(const OutputChoice& choice);
  ~ChafaPresenter();
  ChafaPresenter(const ChafaPresenter&) = delete;
  ChafaPresenter& operator=(const ChafaPresenter&) = delete;

  const OutputChoice& Choice() const { return choice_; }
  // The bytes that clear the terminal and draw the screen at the placement.
  std::string Frame(const Vga& vga, const Placement& at) const;

 private:
  ChafaTermInfo* info_ = nullptr;
  OutputChoice choice_;
};

// What the environment's terminal can do (libchafa's terminal database, COLORTERM, terminfo).
TerminalAbilities DetectAbilities(ChafaTermInfo* info);

}  // namespace termello::titleviewer
