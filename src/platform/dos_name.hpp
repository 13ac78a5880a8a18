// DOS names on a host file system. Owns the rules every FileSystem shares: a drive prefix "X:" is
// dropped, "\" separates like "/", and each path component is taken as written when it exists
// so (one look-up, no folder read); only one that does not is found without regard to case,
// within its own folder, so a name typed in another case still finds its file and, of two names
// that differ only in case, the one written wins. Case is folded as DOS folds it: ASCII
// letters and the accented letters of code page 437 that have a capital (ä/Ä, ö/Ö, ü/Ü, é/É,
// å/Å, æ/Æ, ç/Ç, ñ/Ñ); names are bytes, nothing else is changed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace termello::platform {

// The DOS upper case of one CP437 byte.
unsigned char DosUpper(unsigned char c);
// True when both names are the same for DOS.
bool SameDosName(std::string_view a, std::string_view b);

// The name with its drive prefix dropped and every "\" turned into "/". Nothing else changes.
std::string HostSeparators(std::string_view dosName);

// Finds the on-disk spelling of `name` inside the host directory `dir` ("" = the current
// directory): the exact name when it exists, else the first name in byte order that is the
// same for DOS; nothing when no entry matches (or `dir` is no directory).
using ComponentLookup =
    std::function<std::optional<std::string>(const std::string& dir, std::string_view name)>;
// The spelling on disk of a component that does not exist yet.
using NewComponentSpelling = std::function<std::string(std::string_view name)>;

// Resolves a DOS name component by component through `lookup`. Separators are normalised to a
// single "/", "." and ".." are kept as given, and once a component does not exist the rest are
// spelled by `spellNew` (none: as given), so a new file is created as the program names it. An
// absolute name stays absolute; a relative one stays relative; "" resolves to "".
std::string ResolveDosName(std::string_view dosName, const ComponentLookup& lookup,
                           const NewComponentSpelling& spellNew = {});

// As ResolveDosName, but the last component is never looked up: it is spelled as written (by
// `spellNew`), and only the folders on the way are found. For names the program makes itself
// beside a file it has found, whose absence is then told without reading the folder.
std::string ResolveLastAsWritten(std::string_view dosName, const ComponentLookup& lookup,
                                 const NewComponentSpelling& spellNew = {});

// The program spells names in CP437 (what the user typed), the system in UTF-8 (what `ls` and
// every Linux program shows). A new name is made UTF-8 on disk; a name read from the disk comes
// in as CP437 when every character of it has a CP437 byte, and otherwise stays as the disk
// spells it, so that it still names its file (and is shown through ShownName).
std::string HostSpelling(std::string_view programName);
bool AllAscii(std::string_view name);
std::string ProgramSpelling(std::string_view hostName);
// True when a name in the program's spelling is the disk's bytes (a character in it has no CP437
// byte), not CP437.
bool KeepsDiskBytes(std::string_view programName);
// What the screen shows of a name in the program's spelling, in CP437: the name itself, or for
// a name that keeps the disk's bytes each character as CP437 has it, else its nearest form
// ("–" as "-", "’" as "'") or "?". Only for showing: the name goes to the files unchanged.
std::string ShownName(std::string_view programName);

}  // namespace termello::platform
