// Hides the mouse pointer for the lifetime of a box and gives it back as it was.
#pragma once

#include "toolkit/event_source.hpp"

namespace termello::shell {

class MouseHidden {
 public:
  MouseHidden() : shown_(toolkit::Input().MouseShown()) { toolkit::Input().ShowMouse(false); }
  ~MouseHidden() { toolkit::Input().ShowMouse(shown_); }
  MouseHidden(const MouseHidden&) = delete;
  MouseHidden& operator=(const MouseHidden&) = delete;

 private:
  bool shown_;
};

}  // namespace termello::shell
