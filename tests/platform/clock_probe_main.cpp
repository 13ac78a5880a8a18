// clock_probe: prints what SystemClock says, so that a test can run it under faketime (as the
// end-to-end tests run the program) and see the fixed date come through.
#include <cstdio>

#include "platform/system_clock.hpp"

int main() {
  termello::platform::SystemClock clock;
  const termello::platform::DateTime t = clock.Now();
  std::printf("%02d.%02d.%04d %02d:%02d weekday %d\n", t.day, t.month, t.year, t.hour, t.minute,
              t.weekday);
  return 0;
}
