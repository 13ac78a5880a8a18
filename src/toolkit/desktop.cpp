// The desktop in use: the built-in one unless its owner put another in its place.
#include "toolkit/desktop.hpp"

namespace termello::toolkit {

namespace {
struct InUse {
  // Built at its first use: a program whose session brings its own desktop never builds it.
  std::unique_ptr<Desktop> builtIn;
  Desktop* current = nullptr;  // nullptr: the built-in one
};
InUse& Desktops() {
  // The one place that holds the desktop for code that has no context pointer to reach it (the
  // windows, the command procedures). Never destroyed: windows destroyed at exit still use it.
  static InUse& inUse = *new InUse;
  return inUse;
}
}  // namespace

Desktop& TheDesktop() {
  InUse& d = Desktops();
  if (d.current != nullptr) return *d.current;
  if (!d.builtIn) d.builtIn = std::make_unique<Desktop>();
  return *d.builtIn;
}

void UseDesktop(Desktop* desktop) { Desktops().current = desktop; }

DesktopInPlace::DesktopInPlace(Desktop& desktop) { UseDesktop(&desktop); }
DesktopInPlace::~DesktopInPlace() { UseDesktop(nullptr); }

}  // namespace termello::toolkit
