// The platform's services of the process.
#include "platform/services.hpp"

namespace termello::platform {

Services& TheServices() {
  // Process-wide and never destroyed: the engine's atexit handler, which ends the engines still
  // started, closes their files and gives their buffers back through the file system and the heap
  // budget held here, and a C callback has no context to reach another object by.
  static Services& services = *new Services;
  return services;
}

}  // namespace termello::platform
