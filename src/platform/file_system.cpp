// The process-wide file system: the real one unless a test put another in its place.
#include "platform/file_system.hpp"

#include "platform/posix_file_system.hpp"

namespace termello::platform {

namespace {
FileSystem*& Current() {
  static FileSystem* current = nullptr;
  return current;
}
}  // namespace

FileSystem& Files() {
  static PosixFileSystem& real = *new PosixFileSystem;  // never destroyed: exit handlers use it
  FileSystem* fs = Current();
  return fs != nullptr ? *fs : real;
}

void SetFiles(FileSystem* fs) { Current() = fs; }

}  // namespace termello::platform
