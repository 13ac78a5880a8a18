// The name of a new database as Linux takes it: which characters the name box lets through, how
// long the name may be on disk, the ".Dat" ending, and the hint for a name the system refuses.
//
// The box gives the name in code page 437; the disk spells it in UTF-8, where an umlaut or "ß"
// takes two bytes, so the length is counted as the disk will hold it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/dos_error.hpp"
#include "toolkit/picture.hpp"

namespace termello::shell {

// The longest name of a file in a Linux folder, in bytes as the disk spells it.
inline constexpr std::size_t kLongestFileName = 255;

// Every character from blank upwards but "/" and "\" (both separate folders for the program),
// ":" (after a letter it names a drive) and DEL.
toolkit::CharClasses::Set DatabaseNameChars();
// The length of a name as the disk spells it (UTF-8).
std::size_t DiskBytes(std::string_view cp437Name);

// The data file's name: without folder and without its extension (what follows the last "."; a
// ".dat" typed before the extension is the extension too) and with ".Dat".
std::string WithDatExtension(std::string_view name);
// The hint for a data file's name (with ".Dat") that no file can have: "." or "..", or longer
// than a folder takes; empty when the name may be made.
std::string RefusedNameHint(std::string_view dataFile);
// The hint for a name held by a folder.
std::string FolderHint(std::string_view dataFile);
// The hint for a data file the system would not create, with the system's reason.
std::string NotCreatedHint(std::string_view dataFile, platform::DosError error);

}  // namespace termello::shell
