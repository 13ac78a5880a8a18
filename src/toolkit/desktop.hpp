// Desktop: the state the toolkit keeps for the program it runs in: the virtual screen, the event
// source over the terminal, the display choice, the window that is current and the table of the
// picture characters' classes. TheScreen(), Input(), ColourDisplay(), CurrentWindow() and
// PictureClasses() reach these through the desktop in use.
//
// Contract:
// - There is a built-in desktop from its first use to the end of the process (exit handlers and
//   windows destroyed at exit still reach it); it is built only when no other is in place at a
//   use. UseDesktop puts another in its place, which its owner keeps alive until it puts the
//   built-in one back with UseDesktop(nullptr) (DesktopInPlace does both); a program whose
//   session owns its desktop does so in main.
// - Install() and Uninstall() (screen.hpp) change the screen and input of the desktop in use.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/colours.hpp"
#include "toolkit/event_source.hpp"
#include "toolkit/picture.hpp"
#include "toolkit/screen.hpp"

namespace termello::toolkit {

class Window;

struct Desktop {
  std::unique_ptr<Screen> screen = std::make_unique<Screen>();
  EventSource input;
  std::uint8_t colourChoice = kColourAutomatic;
  Window* currentWindow = nullptr;
  CharClasses pictureClasses = CharClasses::Defaults();
};

Desktop& TheDesktop();
// nullptr: back to the built-in desktop.
void UseDesktop(Desktop* desktop);

// The desktop is in use for the lifetime of this object; the built-in one is back after it.
class DesktopInPlace {
 public:
  explicit DesktopInPlace(Desktop& desktop);
  ~DesktopInPlace();
  DesktopInPlace(const DesktopInPlace&) = delete;
  DesktopInPlace& operator=(const DesktopInPlace&) = delete;
};

}  // namespace termello::toolkit
