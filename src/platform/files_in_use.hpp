// A file system that passes every call on to Files() as it stands at that call: for an object
// that keeps a FileSystem& for its life (an engine) but must follow a test that puts another
// file system in place of the process-wide one while the object lives.
#pragma once

#include "platform/file_system.hpp"

namespace termello::platform {

FileSystem& FilesInUse();

}  // namespace termello::platform
