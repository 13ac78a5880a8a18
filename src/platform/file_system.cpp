// The process-wide file system: the real one unless a test put another in its place.
#include "platform/file_system.hpp"

#include "platform/services.hpp"

namespace termello::platform {

FileSystem& Files() {
  Services& s = TheServices();
  return s.files != nullptr ? *s.files : s.realFiles;
}

void SetFiles(FileSystem* fs) { TheServices().files = fs; }

}  // namespace termello::platform
