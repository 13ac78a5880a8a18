// Read-only mappings of POSIX files for File::MapForReading, which a file cut shorter under them
// cannot crash.
//
// A file mapped into memory and cut shorter by another process (a copy written over it, a
// truncate) makes every access to a page beyond its new end a SIGBUS, which would end the
// program in the middle of a read. So a mapping covers only what fstat reported at the time, and
// while any view lives the process answers a SIGBUS at an address inside a view by putting zero
// pages in place of the lost ones, from the faulting page to the view's end, and marking the view
// Cut(); the interrupted read then goes on over zeros, and its reader, which asks Cut() once it
// is done, counts what it read as unreadable. A SIGBUS anywhere else is left to what the process
// had before (its default: the end of the program with a core).
//
// Contract: MapFile gives a view of the min(n, size - offset) bytes at `offset` of the open file
// `fd` (an empty one at or past the end), mapped privately and read-only and populated at once;
// nullptr when the system will not map it (a device, a pipe, a file system without mappings, no
// memory for it) or when too many views live at once: the caller then reads instead. `fd` may be
// closed while the view lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/file_system.hpp"

namespace termello::platform {

std::unique_ptr<FileView> MapFile(int fd, std::uint64_t offset, std::size_t n);

}  // namespace termello::platform
