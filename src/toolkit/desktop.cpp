// The desktop in use: the built-in one unless its owner put another in its place.
#include "toolkit/desktop.hpp"

namespace termello::toolkit {

namespace {
struct InUse {
  Desktop builtIn;
  Desktop* current = &builtIn;
};
InUse& Desktops() {
  static InUse& inUse = *new InUse;  // never destroyed: windows destroyed at exit still use it
  return inUse;
}
}  // namespace

Desktop& TheDesktop() { return *Desktops().current; }

void UseDesktop(Desktop* desktop) {
  InUse& d = Desktops();
  d.current = desktop != nullptr ? desktop : &d.builtIn;
}

}  // namespace termello::toolkit
