// The packed DOS file date and time (see DosFileTime) to and from a local DateTime. DOS can
// show 1.1.1980 to 31.12.2107 with even seconds; times outside are clamped to those ends.
#pragma once

#include "platform/clock.hpp"
#include "platform/file_system.hpp"

namespace termello::platform {

DosFileTime PackDosFileTime(const DateTime& t);
// Fields as stored; the weekday is computed. Nothing is validated (a stored month 0 stays 0).
DateTime UnpackDosFileTime(DosFileTime t);

}  // namespace termello::platform
