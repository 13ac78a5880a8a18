// The platform's services of the process.
#include "platform/services.hpp"

namespace termello::platform {

Services& TheServices() {
  static Services& services = *new Services;  // never destroyed: exit handlers use it
  return services;
}

}  // namespace termello::platform
